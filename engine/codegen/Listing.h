// The code listing: turns the compiled streams' machine code back into text, one
// instruction a line. It knows the instructions the compiler emits; other bytes are
// listed as hexadecimal numbers.
#pragma once
#include <windows.h>
#include "platform/String.h"

// Lists the instructions that start at offsets 0 up to and including length, at most
// 1000 lines; always at least one line. The bytes of the instruction at offset length
// must be readable (at most 8 bytes beyond length).
CString ListCode(const BYTE* code, int length);

// One line for the instruction at code[*position]; advances *position past it.
CString DecodeInstruction(const BYTE* code, int* position);

// The most lines one listing holds.
constexpr int kListingMaxLines = 1000;
