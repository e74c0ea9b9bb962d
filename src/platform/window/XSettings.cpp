/*
 * Walks an XSETTINGS block from front to back until it meets an integer setting of the wanted
 * name. Reader keeps the position, the byte order and a sticky failure flag, so the parser can
 * read several fields and check Ok() afterwards. Settings of other types must still be skipped by
 * their exact size, or the next one would be read from the wrong place.
 */
#include "platform/window/XSettings.h"

#include <cstdint>

namespace {

// Reads the block's numbers in the byte order its first byte names.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool Ok() const { return ok_; }
  void SetBigEndian(bool big) { big_ = big; }
  uint8_t U8() { return uint8_t(Bytes(1)[0]); }
  uint32_t Number(size_t size) {
    std::string_view b = Bytes(size);
    uint32_t v = 0;
    // Byte i always lands at bit 8 * i; big-endian input is taken from the end, so 00 00 01 90
    // gives 0x90 + 0x100 = 400.
    for (size_t i = 0; i < b.size(); ++i) v |= uint32_t(uint8_t(b[big_ ? b.size() - 1 - i : i])) << (8 * i);
    return v;
  }
  std::string_view Bytes(size_t n) {
    static const char zeros[4] = {};
    // After one failure every read fails. Up to four zero bytes come back, so U8 can still index
    // its byte and Number yields 0.
    if (!ok_ || n > data_.size() - at_) {
      ok_ = false;
      return {zeros, n <= 4 ? n : 0};
    }
    std::string_view out = data_.substr(at_, n);
    at_ += n;
    return out;
  }
  void Skip(size_t n) { Bytes(n); }
  // Padding up to the next multiple of four.
  static size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

 private:
  std::string_view data_;
  size_t at_ = 0;
  bool ok_ = true;
  bool big_ = false;
};

}  // namespace

std::optional<int> XSettingsInt(std::string_view block, std::string_view name) {
  Reader r(block);
  uint8_t order = r.U8();
  if (order > 1) return std::nullopt;
  r.SetBigEndian(order == 1);
  r.Skip(3);
  r.Skip(4);  // serial
  uint32_t count = r.Number(4);
  for (uint32_t i = 0; i < count && r.Ok(); ++i) {
    uint8_t type = r.U8();
    r.Skip(1);
    uint32_t nameLength = r.Number(2);
    std::string_view settingName = r.Bytes(nameLength);
    r.Skip(Reader::Padded(nameLength) - nameLength);
    r.Skip(4);  // last-change serial
    switch (type) {
      case 0: {  // integer
        int32_t value = int32_t(r.Number(4));
        if (r.Ok() && settingName == name) return value;
        break;
      }
      case 1: {  // string
        uint32_t length = r.Number(4);
        // Checked before Padded, whose + 3 could wrap for a huge length where size_t has 32 bits.
        if (length > block.size()) return std::nullopt;
        r.Skip(Reader::Padded(length));
        break;
      }
      case 2:  // colour: four 16-bit channels
        r.Skip(8);
        break;
      default:
        // The size of an unknown type is not known, so nothing after it can be located.
        return std::nullopt;
    }
  }
  return std::nullopt;
}
