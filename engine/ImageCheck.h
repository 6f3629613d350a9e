// The size limits of images, and a check of an embedded image's bytes before the platform's
// decoders see them. Images in a plug-in's trailer come from outside, and some decoders read
// past their buffer on damaged files: only well-formed PNG files, BMP files whose headers,
// palette and pixels lie within the bytes, and GIF and JPEG files (by their signature) are
// handed on.
#pragma once
#include <windows.h>
#include <cstddef>

// Limits of the images the front panel makes and reads: sizes come from schematic records
// and PNG headers, so a plane or bitmap is refused beyond them before anything is allocated.
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 16LL * 1024 * 1024;

// Whether an image of width x height may be made: both sides from 0 to kMaxImageSide and
// no more than kMaxImagePixels pixels (computed without overflow).
bool IsImageSizeAllowed(long long width, long long height);

// Whether the bytes hold a BMP file whose headers, palette and (uncompressed) pixel rows
// lie within them, with a size inside the image limits.
bool IsWellFormedBmp(const BYTE* data, size_t count);

// Whether the bytes may be given to the image decoders: a well-formed PNG or BMP file, or
// a file that starts with a GIF or JPEG signature.
bool IsDecodableImage(const BYTE* data, size_t count);
