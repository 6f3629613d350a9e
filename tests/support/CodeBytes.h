// Helpers for tests of generated code: machine code as "0F 58 C5" text, and running a
// closure through the engine's thunk into a four-lane row.
#pragma once
#include <array>
#include <string>
#include <vector>
#include <windows.h>

// "0F 58 C5" for the bytes; upper-case pairs separated by one blank.
std::string HexBytes(const BYTE* bytes, int count);
// The bytes of "0F 58 C5" (pairs separated by white space).
std::vector<BYTE> BytesFromHex(const std::string& hex);

// The four lanes of a routine's result for one tick (through CallClosure).
std::array<float, 4> RunClosure(const void* closure, DWORD stamp);
// The same row as 32-bit words, for masks and integers.
std::array<DWORD, 4> RunClosureBits(const void* closure, DWORD stamp);
