// A check of an embedded image's bytes before the platform's decoders see them. Images
// in a plug-in's trailer come from outside, and some decoders read past their buffer on
// damaged files: only well-formed PNG files, BMP files whose headers, palette and pixels
// lie within the bytes, and GIF and JPEG files (by their signature) are handed on.
#pragma once
#include <windows.h>
#include <cstddef>

// Whether the bytes hold a BMP file whose headers, palette and (uncompressed) pixel rows
// lie within them, with a size inside the image limits.
bool IsWellFormedBmp(const BYTE* data, size_t count);

// Whether the bytes may be given to the image decoders: a well-formed PNG or BMP file, or
// a file that starts with a GIF or JPEG signature.
bool IsDecodableImage(const BYTE* data, size_t count);
