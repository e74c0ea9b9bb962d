/*
 * Keeps document facts and finished pictures as small checksummed files, so that a later run can
 * answer from disk instead of calling librsvg. A write encodes the value, replaces the file
 * atomically and then trims the folder. A read tries the user's folder, then the shipped one, and
 * accepts a file only once its decoder has checked it. Callers name the files through the document
 * key and PictureKey. The two folder names are the state shared between calls, and an empty name
 * turns that folder off.
 */
#include "platform/svg/SvgPictureCache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/base/FileIO.h"
#include "platform/svg/Md5.h"
#include "platform/svg/SvgCost.h"

namespace {

// Both magics are eight characters long, which the sum in kPictureHeader relies on.
constexpr std::string_view kFactsMagic = "SLSVGDOC";
constexpr std::string_view kPictureMagic = "SLSVGPIC";
constexpr size_t kDigestBytes = 16;
// Magic, version, width, height, checksum.
constexpr size_t kPictureHeader = 8 + 4 + 4 + 4 + kDigestBytes;
constexpr double kMaxDocumentLength = 1e9;

// Guards both folder names. The getters return copies, so the lock is not held during file work.
std::mutex folderLock;
std::string folder;
std::string shippedFolder;

// Least significant byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02
// 01.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint8_t(v >> (8 * i)));
}

// Stores the bit pattern, so a size comes back exactly, without the rounding of a decimal text.
void PutF64(std::string& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) out += char(uint8_t(bits >> (8 * i)));
}

// Reads fields from the front of a byte range; false once it runs short.
struct Reader {
  // What is still unread. Once the header has been taken, this is exactly the part the checksum
  // covers.
  std::string_view rest;
  // Leaves both `rest` and `out` alone when it fails. The view given out points into the caller's
  // bytes and lives no longer than they do.
  bool Take(size_t n, std::string_view& out) {
    if (rest.size() < n) return false;
    out = rest.substr(0, n);
    rest.remove_prefix(n);
    return true;
  }
  bool U32(uint32_t& v) {
    std::string_view b;
    if (!Take(4, b)) return false;
    v = 0;
    // The cast through uint8_t matters where char is signed: a byte of 0xFF would otherwise widen
    // to 0xFFFFFFFF and overwrite the other bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[i])) << (8 * i);
    return true;
  }
  bool F64(double& v) {
    std::string_view b;
    if (!Take(8, b)) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(uint8_t(b[i])) << (8 * i);
    std::memcpy(&v, &bits, 8);
    return true;
  }
};

std::string Digest(std::string_view bytes) {
  const Md5::Digest d = Md5::Of(bytes);
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// Zero passes, since a document that states no size is kept as 0 x 0; NaN, infinities and negative
// values do not.
bool Length(double v) {
  return std::isfinite(v) && v >= 0 && v <= kMaxDocumentLength;
}

std::string PathOf(const std::string& name) {
  const std::string dir = SvgPictureCache::Folder();
  return dir.empty() ? std::string() : dir + "/" + name;
}

bool ReadCacheFile(const std::string& name, size_t maxSize, std::string& bytes) {
  const std::string path = PathOf(name);
  if (path.empty() || !ReadWholeFile(path, bytes, maxSize)) return false;
  // Used now: the oldest files are the ones dropped when the folder is full.
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
  return true;
}

// The file `name` read from the user's folder, else from the one shipped with
// the program; `decode` says whether its bytes check out.
template <typename Decode>
bool ReadEitherFile(const std::string& name, size_t maxSize, Decode decode) {
  std::string bytes;
  // A file that is present but fails to decode also falls through to the shipped copy, so `decode`
  // must leave its target usable for a second try.
  if (ReadCacheFile(name, maxSize, bytes) && decode(bytes)) return true;
  const std::string shipped = SvgPictureCache::ShippedFolder();
  return !shipped.empty() && ReadWholeFile(shipped + "/" + name, bytes, maxSize) && decode(bytes);
}

// Drops the least recently used files of ours until the folder is well
// under its bound.
void Trim(const std::string& dir) {
  namespace fs = std::filesystem;
  struct Entry {
    fs::path path;
    fs::file_time_type time;
    uintmax_t size;
  };
  std::vector<Entry> entries;
  uintmax_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // Other files in the folder are neither counted nor removed.
    if (p.extension() != ".px" && p.extension() != ".doc") continue;
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    const uintmax_t size = it->file_size(e);
    // On failure the size is the largest uintmax_t, which would ruin the total, so the file is
    // skipped.
    if (e) continue;
    const auto time = it->last_write_time(e);
    if (e) continue;
    entries.push_back({p, time, size});
    total += size;
  }
  if (total <= SvgPictureCache::kMaxTotalBytes) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
  for (const Entry& e : entries) {
    // Going down to three quarters leaves room for further writes before files have to be dropped
    // again.
    if (total <= SvgPictureCache::kMaxTotalBytes * 3 / 4) break;
    std::error_code removed;
    if (fs::remove(e.path, removed)) total -= e.size;
  }
}

void WriteCacheFile(const std::string& name, std::string_view bytes) {
  const std::string dir = SvgPictureCache::Folder();
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  try {
    // Not flushed to the disk: a file torn by a crash fails its checksum and
    // the picture is drawn again; nothing here is worth a wait on the disk.
    WriteFileAtomically(dir + "/" + name, bytes, 0600, false);
  } catch (const std::exception&) {
    return;  // A cache that cannot be written only costs the next start time.
  }
  // Runs after the write, so the new file counts towards the total.
  Trim(dir);
}

}  // namespace

// Null means the id has not been looked up yet, which differs from a known false. The pointer goes
// into Elements, so adding an entry may invalidate it.
const bool* SvgFacts::Element(std::string_view id) const {
  for (const auto& [name, present] : Elements)
    if (name == id) return &present;
  return nullptr;
}

void SvgPictureCache::SetFolder(const std::string& value) {
  std::lock_guard hold(folderLock);
  folder = value;
}

std::string SvgPictureCache::Folder() {
  std::lock_guard hold(folderLock);
  return folder;
}

void SvgPictureCache::SetShippedFolder(const std::string& value) {
  std::lock_guard hold(folderLock);
  shippedFolder = value;
}

std::string SvgPictureCache::ShippedFolder() {
  std::lock_guard hold(folderLock);
  return shippedFolder;
}

// The checksum stands before the body and covers only the body. With one element named "a" the
// body is 8 + 8 + 4 + (1 + 4 + 1) = 26 bytes and the file 8 + 4 + 16 + 26 = 54.
std::string SvgPictureCache::EncodeFacts(const SvgFacts& facts) {
  std::string body;
  PutF64(body, facts.Width);
  PutF64(body, facts.Height);
  PutU32(body, uint32_t(facts.Elements.size()));
  for (const auto& [id, present] : facts.Elements) {
    body += char(present ? 1 : 0);
    PutU32(body, uint32_t(id.size()));
    body += id;
  }
  std::string out(kFactsMagic);
  PutU32(out, kFormatVersion);
  out += Digest(body);
  return out + body;
}

bool SvgPictureCache::DecodeFacts(std::string_view bytes, SvgFacts& facts) {
  if (bytes.size() > kMaxFactsBytes) return false;
  Reader in{bytes};
  std::string_view magic, digest;
  uint32_t version = 0, count = 0;
  // The order of these tests matters: each Take moves `rest` on, and the digest must be taken
  // before `rest` is hashed.
  if (!in.Take(kFactsMagic.size(), magic) || magic != kFactsMagic || !in.U32(version) ||
      version != kFormatVersion || !in.Take(kDigestBytes, digest) || digest != Digest(in.rest))
    return false;
  // Filled aside and moved out at the end, so a refused file leaves the caller's facts unchanged.
  SvgFacts read;
  if (!in.F64(read.Width) || !in.F64(read.Height) || !Length(read.Width) || !Length(read.Height) ||
      !in.U32(count))
    return false;
  // Each entry takes at least five bytes: a count past that is a lie.
  if (count > in.rest.size() / 5) return false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view present, id;
    uint32_t size = 0;
    if (!in.Take(1, present) || uint8_t(present[0]) > 1 || !in.U32(size) || size > kMaxElementIdBytes ||
        !in.Take(size, id))
      return false;
    read.Elements.emplace_back(std::string(id), present[0] == 1);
  }
  // Bytes left over after the last entry mean the count and the body disagree.
  if (!in.rest.empty()) return false;
  facts = std::move(read);
  return true;
}

// Pixels are copied as they lie in memory, unlike the header's fixed byte order. A 2 x 3 picture
// takes 36 + 2 * 3 * 4 = 60 bytes.
std::string SvgPictureCache::EncodePicture(const TBitmap32& bmp) {
  const std::string_view pixels(reinterpret_cast<const char*>(bmp.Bits()),
                                size_t(bmp.Width()) * bmp.Height() * sizeof(TColor32));
  std::string out(kPictureMagic);
  PutU32(out, kFormatVersion);
  PutU32(out, uint32_t(bmp.Width()));
  PutU32(out, uint32_t(bmp.Height()));
  out += Digest(pixels);
  out += pixels;
  return out;
}

bool SvgPictureCache::DecodePicture(std::string_view bytes, int width, int height, TBitmap32& bmp) {
  // Multiplied as 64 bits, because 70000 x 70000 would already overflow an int.
  if (width < 1 || height < 1 || int64_t(width) * height > kMaxSvgPixels) return false;
  Reader in{bytes};
  std::string_view magic, digest;
  uint32_t version = 0, w = 0, h = 0;
  if (!in.Take(kPictureMagic.size(), magic) || magic != kPictureMagic || !in.U32(version) ||
      version != kFormatVersion || !in.U32(w) || !in.U32(h) || w != uint32_t(width) ||
      h != uint32_t(height) || !in.Take(kDigestBytes, digest) ||
      in.rest.size() != size_t(width) * height * sizeof(TColor32) || digest != Digest(in.rest))
    return false;
  // The bitmap is first touched here, after size and checksum have matched.
  if (!bmp.SetSize(width, height)) return false;
  std::memcpy(bmp.Bits(), in.rest.data(), in.rest.size());
  return true;
}

bool SvgPictureCache::ReadFacts(const std::string& docKey, SvgFacts& facts) {
  return ReadEitherFile(docKey + ".doc", kMaxFactsBytes,
                        [&](const std::string& bytes) { return DecodeFacts(bytes, facts); });
}

void SvgPictureCache::WriteFacts(const std::string& docKey, const SvgFacts& facts) {
  if (Folder().empty()) return;
  const std::string bytes = EncodeFacts(facts);
  // DecodeFacts refuses anything longer, so such a file would be useless; an earlier, shorter one
  // stays in place.
  if (bytes.size() <= kMaxFactsBytes) WriteCacheFile(docKey + ".doc", bytes);
}

// The format version is part of the hashed text, so a new version looks for new names and old
// pictures are left to Trim.
std::string SvgPictureCache::PictureKey(const std::string& docKey, std::string_view elementId, int width,
                                        int height, int alignment, bool autoViewBox) {
  // The element comes last, so no id can be mistaken for other fields.
  return Md5::HexUpper(std::to_string(kFormatVersion) + "|" + docKey + "|" + std::to_string(width) + "|" +
                       std::to_string(height) + "|" + std::to_string(alignment) + "|" +
                       (autoViewBox ? "1" : "0") + "|" + std::string(elementId));
}

bool SvgPictureCache::ReadPicture(const std::string& key, int width, int height, TBitmap32& bmp) {
  // Checked before the product below is used as a size, where a negative side would turn into a
  // huge number.
  if (width < 1 || height < 1 || int64_t(width) * height > kMaxSvgPixels) return false;
  return ReadEitherFile(key + ".px", kPictureHeader + size_t(width) * height * sizeof(TColor32),
                        [&](const std::string& bytes) { return DecodePicture(bytes, width, height, bmp); });
}

// Render passes pixels already converted to straight alpha, so a picture read back needs no
// further conversion.
void SvgPictureCache::WritePicture(const std::string& key, const TBitmap32& bmp) {
  if (bmp.Empty() || Folder().empty()) return;
  // A picture too large to leave room for others is not kept.
  if (uint64_t(bmp.Width()) * bmp.Height() * sizeof(TColor32) > kMaxTotalBytes / 4) return;
  WriteCacheFile(key + ".px", EncodePicture(bmp));
}
