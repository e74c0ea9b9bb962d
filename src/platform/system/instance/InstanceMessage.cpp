/*
 * Turns requests and results into fixed-size byte frames and back, for the two ends of a
 * window-class socket. Both directions go through Put and Get, which shift the bytes by hand, so
 * the frames do not depend on the machine's byte order or on struct padding. Decoding hands back a
 * value when size, magic number and zero bytes agree, and nothing otherwise.
 */
#include "platform/system/instance/InstanceMessage.h"

#include <cstring>

namespace {

constexpr uint32_t kRequestMagic = 0x51524c53;  // "SLRQ"
constexpr uint32_t kReplyMagic = 0x50524c53;    // "SLRP"

template <typename T>
void Put(uint8_t* at, T value) {
  // Widening a negative value extends its sign, and the loop keeps the low bytes: an int64_t of -2
  // is stored as FE followed by seven FF.
  uint64_t bits = static_cast<uint64_t>(value);
  for (size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
}

template <typename T>
T Get(const uint8_t* at) {
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  return static_cast<T>(bits);
}

}  // namespace

// Layout (little-endian): magic u32, Msg u32, WParam u64, LParam i64, 8 zero bytes.
std::array<uint8_t, kInstanceRequestSize> EncodeInstanceRequest(const InstanceRequest& request) {
  std::array<uint8_t, kInstanceRequestSize> frame{};
  Put<uint32_t>(&frame[0], kRequestMagic);
  Put<uint32_t>(&frame[4], request.Msg);
  Put<uint64_t>(&frame[8], request.WParam);
  Put<int64_t>(&frame[16], request.LParam);
  return frame;
}

std::optional<InstanceRequest> DecodeInstanceRequest(const uint8_t* data, size_t size) {
  if (data == nullptr || size != kInstanceRequestSize) return std::nullopt;
  if (Get<uint32_t>(data) != kRequestMagic) return std::nullopt;
  // Bytes 24 to 31 carry nothing, yet a frame with one of them set is refused.
  for (size_t i = 24; i < kInstanceRequestSize; ++i)
    if (data[i] != 0) return std::nullopt;
  InstanceRequest request;
  request.Msg = Get<uint32_t>(data + 4);
  request.WParam = static_cast<WPARAM>(Get<uint64_t>(data + 8));
  request.LParam = static_cast<LPARAM>(Get<int64_t>(data + 16));
  return request;
}

// Layout: magic u32, 4 zero bytes, result i64.
std::array<uint8_t, kInstanceReplySize> EncodeInstanceReply(LRESULT result) {
  std::array<uint8_t, kInstanceReplySize> frame{};
  Put<uint32_t>(&frame[0], kReplyMagic);
  Put<int64_t>(&frame[8], result);
  return frame;
}

std::optional<LRESULT> DecodeInstanceReply(const uint8_t* data, size_t size) {
  if (data == nullptr || size != kInstanceReplySize) return std::nullopt;
  if (Get<uint32_t>(data) != kReplyMagic || Get<uint32_t>(data + 4) != 0) return std::nullopt;
  return static_cast<LRESULT>(Get<int64_t>(data + 8));
}
