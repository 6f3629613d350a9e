// A check of a PNG file's structure before any decoder sees it: the signature, chunks that
// lie within the bytes with letter-only types and right checksums, IHDR first with a size
// within the image limits, and IEND at the end. Schematic records carry PNG files from
// outside; the platform's decoder is handed only files of this shape.
#pragma once
#include <windows.h>
#include <cstddef>

// The CRC-32 of PNG chunks (and of zip files): polynomial 0xEDB88320, starting from all
// ones, inverted at the end.
DWORD Crc32(const BYTE* data, size_t count);

// Whether the bytes are a well-formed PNG file; its width and height are written when it is.
bool IsWellFormedPng(const BYTE* data, size_t count, int* width, int* height);
