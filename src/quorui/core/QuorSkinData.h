#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// The stored sources of a skin item and their coding.
//
// Bitmap data: uint32 little-endian length of the BMP file, then a zlib
// stream of that file (32 bpp, B G R A, written bottom-up; top-down is read too).
// SVG data: a zlib stream of the SVG text, lines ended by CR LF.

// The largest BMP file a stored skin bitmap may expand to (a 4096 x 4096 strip).
inline constexpr uint32_t kMaxSkinBmpBytes = 256 + 4u * 4096u * 4096u;
// The largest SVG text a stored skin may expand to, the most lines it may
// hold (a line costs more to keep than its bytes: a text of empty lines
// would otherwise take thirty times its size) and the most documents.
inline constexpr size_t kMaxSkinSvgBytes = 16u << 20;
inline constexpr size_t kMaxSkinSvgLines = size_t(1) << 18;
inline constexpr size_t kMaxSkinSvgDocuments = 1024;

// Replaces the bytes by their length (uint32) + their zlib stream.
void CompressMemStream(std::vector<uint8_t>& Stream, int Level = -1);
// Reads the length, inflates exactly that many bytes and loads the BMP into
// Bitmap. Empty data leaves Bitmap as it is. A truncated or corrupt stream, a
// length above kMaxSkinBmpBytes or a bad BMP throws EGraphicError and leaves
// Bitmap unchanged.
void DecompressToBitmap(const uint8_t* Source, size_t Size, TBitmap32& Bitmap);
inline void DecompressToBitmap(const std::vector<uint8_t>& Source, TBitmap32& Bitmap) {
  DecompressToBitmap(Source.data(), Source.size(), Bitmap);
}

// A list of text lines as the string list writes it: each line ended by CR LF.
using TStringLines = std::vector<std::string>;
std::string JoinLines(const TStringLines& List);
// Splits at CR LF, LF or CR; a last line without an end is kept.
TStringLines SplitLines(std::string_view Text);

// The zlib stream of the joined lines (UTF-8, no byte-order mark).
std::vector<uint8_t> SaveStringsZip(const TStringLines& List);
// Inflates and decodes the text (a UTF-8 or UTF-16 byte-order mark is
// honoured; without one, bytes outside well-formed UTF-8 are read as
// Windows-1252) into lines. Throws EGraphicError on a corrupt stream or a text
// above kMaxSkinSvgBytes or kMaxSkinSvgLines; List is then unchanged.
void LoadStringsZip(const uint8_t* Source, size_t Size, TStringLines& List);

// The SVG documents of a stored text: each runs up to and including the next
// "</svg>"; text after the last one is not a document.
std::vector<std::string> SplitSvgDocuments(std::string_view Text);

// The id of an SVG text: upper-case hexadecimal MD5 of its UTF-8 bytes.
std::string GetSvgId(std::string_view Text);

// The stored, compressed bitmap of a skin item.
class TSkinBmpData {
 public:
  std::vector<uint8_t> DataStream;
  int64_t Size() const { return static_cast<int64_t>(DataStream.size()); }
  bool Empty() const { return DataStream.empty(); }
  void Clear() { DataStream.clear(); }
};

// The stored SVG source of a skin item: its text as lines, the single
// documents in it and the text's id.
class TSkinSvgData {
 public:
  std::string ID;

  const TStringLines& Svg() const { return FSvg; }
  // Replaces the text and splits it into documents again; the id follows.
  void SetSvg(const TStringLines& Lines);
  // The whole text as the list writes it; empty without lines.
  std::string Text() const;
  int SvgCount() const { return static_cast<int>(FSvgs.size()); }
  // Document Index (0 .. SvgCount - 1); an empty text outside.
  const std::string& GetSvgs(int Index) const;
  // Appends the text as one more document.
  void AddSvg(const std::string& ASvgTxt);
  void Clear();
  void Assign(const TSkinSvgData& Source);

  // The stored form (`SvgContent`): a zlib stream of the text, or nothing.
  std::vector<uint8_t> SaveContent() const;
  // Reads a stored text; the id is computed again from what was read.
  // Throws EGraphicError on corrupt data or a text past the limits above
  // (nothing changes then).
  void LoadContent(const uint8_t* Data, size_t Size);

  // Changes with every change of the text (a cheap "is this still the same source").
  uint64_t Version() const { return FVersion; }

 private:
  void Changed();
  TStringLines FSvg;
  std::vector<std::string> FSvgs;
  uint64_t FVersion = 0;
};
