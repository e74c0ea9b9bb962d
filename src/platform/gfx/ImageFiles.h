#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// Image files to and from TBitmap32 (straight ARGB). Every loader checks the
// data before trusting it and throws EGraphicError with a readable message
// on a bad or truncated file or a picture larger than TBitmap32 accepts; on
// error the target bitmap is left unchanged.

// PNG (libpng): any colour type and bit depth, converted to 8-bit ARGB.
void LoadPngFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size);
std::vector<uint8_t> SavePngToMemory(const TBitmap32& bmp);

// JPEG (libjpeg): greyscale, RGB and CMYK; the result is opaque.
void LoadJpegFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size);

// Windows BMP: reads 32-bit BI_RGB and BI_BITFIELDS, rows bottom-up (positive
// height) or top-down (negative height), and also 24-bit BI_RGB (opaque).
// Writes 32-bit BI_RGB with BITMAPINFOHEADER, B G R A pixels, bottom-up unless
// topDown.
void LoadBmpFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size);
std::vector<uint8_t> SaveBmpToMemory(const TBitmap32& bmp, bool topDown = false);

// Picks PNG, JPEG or BMP from the first bytes.
void LoadImageFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size);

// Files; an unreadable or unwritable file throws EFileError.
void LoadImageFromFile(TBitmap32& bmp, const std::string& path);
void SavePngToFile(const TBitmap32& bmp, const std::string& path);
void SaveBmpToFile(const TBitmap32& bmp, const std::string& path, bool topDown = false);
