#include "platform/gfx/ImageFiles.h"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "platform/base/FileIO.h"
#include "platform/gfx/Blend.h"

namespace {

bool SizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= uint64_t(TBitmap32::kMaxDimension) &&
         height <= uint64_t(TBitmap32::kMaxDimension) && width * height <= uint64_t(TBitmap32::kMaxPixels);
}

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Deflate gives at most 258 bytes for two bits: no PNG's compressed data
// holds more than this many bytes of rows for each of its own.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The fewest bytes the rows of a PNG take before compression, from the
// header libpng has checked (IHDR comes first): bit depth times channels a
// pixel, the filter bytes not counted.
uint64_t PngRowBytesAtLeast(const uint8_t* data, uint64_t width, uint64_t height) {
  const uint8_t* header = data + 8 + 8;  // past the signature and IHDR's length and type
  const uint32_t depth = header[8], colourType = header[9];
  const uint32_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  return (width * height * depth * channels + 7) / 8;
}

// Gives bmp the size and pixels of a fully decoded picture; bmp keeps its
// drawing settings. The pixels move, so a large picture is never held twice.
void TakePixels(TBitmap32& bmp, TBitmap32&& decoded) {
  decoded.DrawMode = bmp.DrawMode;
  decoded.CombineMode = bmp.CombineMode;
  decoded.MasterAlpha = bmp.MasterAlpha;
  decoded.OuterColor = bmp.OuterColor;
  decoded.SetResampler(bmp.Resampler());
  decoded.SvgSource = std::move(bmp.SvgSource);
  decoded.FrameCount = bmp.FrameCount;
  bmp = std::move(decoded);
}

// ---- PNG ------------------------------------------------------------------

struct PngImage {
  png_image image;
  PngImage() {
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&image); }
};

// ---- JPEG -----------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

void JpegNoOutput(j_common_ptr) {}

// libjpeg only warns about damaged entropy-coded data (a cut-off file, one
// with an end marker glued on, bad codes) and fills what it could not decode
// with grey; such a file is an error here, not a picture. Warnings about
// harmless oddities of the headers stay warnings.
void JpegCorruptDataIsFatal(j_common_ptr info, int level) {
  if (level >= 0) return;
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      JpegErrorExit(info);
      break;
    default:
      break;
  }
}

// Decodes into `out` (already empty); false with the reason in `error` when
// the data is bad. Everything with a destructor lives in the caller, so the
// long jump out of libjpeg skips none.
bool DecodeJpeg(const uint8_t* data, size_t size, TBitmap32& out, std::vector<uint8_t>& row, char* error) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof(info));
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegNoOutput;
  err.mgr.emit_message = JpegCorruptDataIsFatal;
  if (setjmp(err.jump)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = 512L * 1024 * 1024;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (!SizeAllowed(info.image_width, info.image_height)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "JPEG picture too large (%u x %u)", info.image_width,
                  info.image_height);
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Sequential Huffman data spends at least a bit on every block of its
  // first scan, which has at least one block an MCU: a few bytes cannot claim a
  // huge picture. (Progressive and arithmetic-coded data can say "nothing
  // here" for many blocks at once; those stay within the size limit above.)
  if (!info.progressive_mode && !info.arith_code) {
    const uint64_t mcuWidth = 8 * uint64_t(info.max_h_samp_factor),
                   mcuHeight = 8 * uint64_t(info.max_v_samp_factor);
    const uint64_t mcus =
        (info.image_width + mcuWidth - 1) / mcuWidth * ((info.image_height + mcuHeight - 1) / mcuHeight);
    if (mcus > 8 * uint64_t(size)) {
      std::snprintf(error, JMSG_LENGTH_MAX, "%u x %u pixels cannot come from %zu bytes", info.image_width,
                    info.image_height, size);
      jpeg_destroy_decompress(&info);
      return false;
    }
  }
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  const int channels = info.output_components;
  if ((cmyk && channels != 4) || (!cmyk && channels != 3)) {
    std::snprintf(error, JMSG_LENGTH_MAX, "Unsupported JPEG colour layout");
    jpeg_destroy_decompress(&info);
    return false;
  }
  out.SetSize(int(info.output_width), int(info.output_height));
  row.resize(size_t(info.output_width) * channels);
  // Adobe writes CMYK inverted; that is what nearly every CMYK JPEG holds.
  const bool inverted = cmyk && info.saw_Adobe_marker;
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = int(info.output_scanline);
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    TColor32* dst = out.ScanLine(y);
    for (JDIMENSION x = 0; x < info.output_width; ++x) {
      const uint8_t* p = row.data() + size_t(x) * channels;
      if (cmyk) {
        uint32_t c = p[0], m = p[1], yy = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        dst[x] = Color32(uint8_t(MulDiv255(c, k)), uint8_t(MulDiv255(m, k)), uint8_t(MulDiv255(yy, k)));
      } else {
        dst[x] = Color32(p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// ---- BMP ------------------------------------------------------------------

uint32_t U16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t U32(const uint8_t* p) {
  return U16(p) | U16(p + 2) << 16;
}
int32_t I32(const uint8_t* p) {
  return int32_t(U32(p));
}
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// A colour mask: where its bits start and how many; values are scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  bool Set(uint32_t m) {
    mask = m;
    if (m == 0) return true;
    while (!((m >> shift) & 1)) ++shift;
    uint32_t rest = m >> shift;
    while (rest & 1) ++bits, rest >>= 1;
    return rest == 0;  // the bits must be contiguous
  }
  uint32_t Get(uint32_t px, uint32_t absent) const {
    if (mask == 0) return absent;
    uint32_t v = (px & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
  }
};

[[noreturn]] void BadBmp(const std::string& why) {
  throw EGraphicError("Invalid BMP file: " + why);
}

}  // namespace

void LoadPngFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size) {
  PngImage png;
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0)
    throw EGraphicError("Invalid PNG file: bad signature");
  if (!png_image_begin_read_from_memory(&png.image, data, size))
    throw EGraphicError(std::string("Invalid PNG file: ") + png.image.message);
  if (!SizeAllowed(png.image.width, png.image.height))
    throw EGraphicError("PNG picture too large (" + SizeText(png.image.width, png.image.height) + ")");
  // A few bytes may claim any size: the pixels are set aside only when the
  // file could hold them.
  if (PngRowBytesAtLeast(data, png.image.width, png.image.height) > kMaxDeflateRatio * (uint64_t(size) + 1))
    throw EGraphicError("Invalid PNG file: " + SizeText(png.image.width, png.image.height) +
                        " pixels cannot come from " + std::to_string(size) + " bytes");
  // 8-bit B G R A in memory is TColor32 on a little-endian machine; 8-bit
  // formats of the simplified reader are not premultiplied.
  png.image.format = PNG_FORMAT_BGRA;
  TBitmap32 result;
  result.SetSize(int(png.image.width), int(png.image.height));
  if (!png_image_finish_read(&png.image, nullptr, result.Bits(), 0, nullptr))
    throw EGraphicError(std::string("Invalid PNG file: ") + png.image.message);
  TakePixels(bmp, std::move(result));
}

std::vector<uint8_t> SavePngToMemory(const TBitmap32& bmp) {
  if (bmp.Empty()) throw EGraphicError("Cannot save an empty picture as PNG");
  PngImage png;
  png.image.width = png_uint_32(bmp.Width());
  png.image.height = png_uint_32(bmp.Height());
  png.image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t needed = 0;
  if (!png_image_write_get_memory_size(png.image, needed, 0, bmp.Bits(), 0, nullptr))
    throw EGraphicError(std::string("PNG encoding failed: ") + png.image.message);
  std::vector<uint8_t> out(needed);
  if (!png_image_write_to_memory(&png.image, out.data(), &needed, 0, bmp.Bits(), 0, nullptr))
    throw EGraphicError(std::string("PNG encoding failed: ") + png.image.message);
  out.resize(needed);
  return out;
}

void LoadJpegFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size) {
  if (!data || size < 3 || data[0] != 0xFF || data[1] != 0xD8)
    throw EGraphicError("Invalid JPEG file: bad signature");
  TBitmap32 result;
  std::vector<uint8_t> row;
  char error[JMSG_LENGTH_MAX] = {0};
  if (!DecodeJpeg(data, size, result, row, error))
    throw EGraphicError(std::string("Invalid JPEG file: ") + error);
  TakePixels(bmp, std::move(result));
}

void LoadBmpFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size) {
  if (!data || size < 14 + 40) BadBmp("too short");
  if (data[0] != 'B' || data[1] != 'M') BadBmp("bad signature");
  const uint32_t offBits = U32(data + 10);
  const uint8_t* info = data + 14;
  const uint32_t infoSize = U32(info);
  if (infoSize < 40 || infoSize > size - 14) BadBmp("bad header size");
  const int32_t width = I32(info + 4);
  const int32_t rawHeight = I32(info + 8);
  const uint32_t planes = U16(info + 12), bitCount = U16(info + 14), compression = U32(info + 16);
  if (planes != 1) BadBmp("bad plane count");
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) BadBmp("bad size");
  const bool topDown = rawHeight < 0;
  const int64_t height = topDown ? -int64_t(rawHeight) : rawHeight;
  if (!SizeAllowed(uint64_t(width), uint64_t(height)))
    throw EGraphicError("BMP picture too large (" + SizeText(uint64_t(width), uint64_t(height)) + ")");
  enum { kRgb = 0, kBitfields = 3, kAlphaBitfields = 6 };
  Channel r, g, b, a;
  bool haveAlpha = true;
  if (bitCount == 32 && compression == kRgb) {
    r.Set(0x00FF0000);
    g.Set(0x0000FF00);
    b.Set(0x000000FF);
    a.Set(0xFF000000);
  } else if (bitCount == 24 && compression == kRgb) {
    haveAlpha = false;
  } else if (bitCount == 32 && (compression == kBitfields || compression == kAlphaBitfields)) {
    // The masks follow a 40-byte header, or sit inside a larger one.
    const bool withAlpha = compression == kAlphaBitfields || infoSize >= 56;
    const size_t maskBytes = withAlpha ? 16 : 12;
    if (size - 14 < 40 + maskBytes) BadBmp("truncated colour masks");
    const uint8_t* masks = info + 40;
    if (!r.Set(U32(masks)) || !g.Set(U32(masks + 4)) || !b.Set(U32(masks + 8)) ||
        !a.Set(withAlpha ? U32(masks + 12) : 0))
      BadBmp("colour masks are not contiguous");
    if (r.mask == 0 && g.mask == 0 && b.mask == 0) BadBmp("empty colour masks");
  } else {
    BadBmp("only 32-bit (and 24-bit) uncompressed pictures are supported");
  }
  const uint64_t stride = bitCount == 32 ? uint64_t(width) * 4 : (uint64_t(width) * 3 + 3) / 4 * 4;
  if (offBits < 14 + infoSize || offBits > size || stride * uint64_t(height) > size - offBits)
    BadBmp("pixel data is truncated");
  TBitmap32 result;
  result.SetSize(width, int(height));
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = data + offBits + stride * uint64_t(row);
    TColor32* dst = result.ScanLine(int(topDown ? row : height - 1 - row));
    for (int32_t x = 0; x < width; ++x) {
      if (bitCount == 24) {
        const uint8_t* p = src + size_t(x) * 3;
        dst[x] = Color32(p[2], p[1], p[0]);
      } else {
        const uint32_t px = U32(src + size_t(x) * 4);
        dst[x] = Color32(uint8_t(r.Get(px, 0)), uint8_t(g.Get(px, 0)), uint8_t(b.Get(px, 0)),
                         uint8_t(haveAlpha ? a.Get(px, 255) : 255));
      }
    }
  }
  TakePixels(bmp, std::move(result));
}

std::vector<uint8_t> SaveBmpToMemory(const TBitmap32& bmp, bool topDown) {
  const uint32_t w = uint32_t(std::max(0, bmp.Width())), h = uint32_t(std::max(0, bmp.Height()));
  const uint32_t imageSize = w * h * 4;
  std::vector<uint8_t> out;
  out.reserve(54 + size_t(imageSize));
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, topDown ? uint32_t(-int32_t(h)) : h);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (uint32_t row = 0; row < h; ++row) {
    const TColor32* src = bmp.ScanLine(int(topDown ? row : h - 1 - row));
    for (uint32_t x = 0; x < w; ++x) Put32(out, src[x]);
  }
  return out;
}

void LoadImageFromMemory(TBitmap32& bmp, const uint8_t* data, size_t size) {
  if (data && size >= 8 && png_sig_cmp(data, 0, 8) == 0) return LoadPngFromMemory(bmp, data, size);
  if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return LoadJpegFromMemory(bmp, data, size);
  if (data && size >= 2 && data[0] == 'B' && data[1] == 'M') return LoadBmpFromMemory(bmp, data, size);
  throw EGraphicError("Unknown picture format");
}

namespace {

void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size())) ||
      !out.flush())
    throw EFileError("Cannot write \"" + path + "\"");
}

}  // namespace

void LoadImageFromFile(TBitmap32& bmp, const std::string& path) {
  constexpr size_t kMaxFile = size_t(512) * 1024 * 1024;
  std::string data;
  if (!ReadWholeFile(path, data, kMaxFile))
    throw EFileError("Cannot read \"" + path + "\": missing, not a file, unreadable or too large");
  LoadImageFromMemory(bmp, reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

void SavePngToFile(const TBitmap32& bmp, const std::string& path) {
  WriteWholeFile(path, SavePngToMemory(bmp));
}

void SaveBmpToFile(const TBitmap32& bmp, const std::string& path, bool topDown) {
  WriteWholeFile(path, SaveBmpToMemory(bmp, topDown));
}
