#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// What is known of a document without librsvg: its own size and the answers
// to "has it an element with this id".
struct SvgFacts {
  double Width = 0;
  double Height = 0;
  std::vector<std::pair<std::string, bool>> Elements;

  // The answer for id, when one was recorded.
  const bool* Element(std::string_view id) const;
};

// Rendered pictures kept on disk between runs, so that a start showing the
// same skins at the same sizes draws without loading librsvg (about a quarter
// of the program's resident memory). Off until a folder is set.
//
// A document is named by the MD5 of its text; its facts go to <name>.doc and
// each picture of it to <MD5 of name, element, size, placement>.px. Files are
// outside input when read: anything whose header, sizes or checksum does not
// check out is ignored and the picture drawn anew. The folder is held to
// kMaxTotalBytes, oldest files dropped first.
class SvgPictureCache {
 public:
  static constexpr uint32_t kFormatVersion = 1;
  static constexpr uint64_t kMaxTotalBytes = uint64_t(8) << 20;
  static constexpr size_t kMaxFactsBytes = size_t(64) << 10;
  static constexpr size_t kMaxElementIdBytes = 256;

  // The folder, made on the first write; empty turns the cache off.
  static void SetFolder(const std::string& folder);
  static std::string Folder();
  // Pictures made when the program was built, for the skins it comes with:
  // read (checked the same way) where the user's folder has none, never
  // written. Empty: none.
  static void SetShippedFolder(const std::string& folder);
  static std::string ShippedFolder();

  // Failures to read come back as false, to write are dropped quietly.
  static bool ReadFacts(const std::string& docKey, SvgFacts& facts);
  static void WriteFacts(const std::string& docKey, const SvgFacts& facts);
  static std::string PictureKey(const std::string& docKey, std::string_view elementId, int width, int height,
                                int alignment, bool autoViewBox);
  static bool ReadPicture(const std::string& key, int width, int height, TBitmap32& bmp);
  static void WritePicture(const std::string& key, const TBitmap32& bmp);

  // The files' contents.
  static std::string EncodeFacts(const SvgFacts& facts);
  static bool DecodeFacts(std::string_view bytes, SvgFacts& facts);
  static std::string EncodePicture(const TBitmap32& bmp);
  // Only a picture of exactly width x height is taken.
  static bool DecodePicture(std::string_view bytes, int width, int height, TBitmap32& bmp);
};
