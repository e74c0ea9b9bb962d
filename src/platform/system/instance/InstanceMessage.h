#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/runtime/Message.h"

// What travels over a window-class socket: one request, then one reply.
// Fixed-size frames with a magic number, so stray or garbled data is refused.
struct InstanceRequest {
  uint32_t Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
};

constexpr size_t kInstanceRequestSize = 32;
constexpr size_t kInstanceReplySize = 16;

std::array<uint8_t, kInstanceRequestSize> EncodeInstanceRequest(const InstanceRequest& request);
std::optional<InstanceRequest> DecodeInstanceRequest(const uint8_t* data, size_t size);
std::array<uint8_t, kInstanceReplySize> EncodeInstanceReply(LRESULT result);
std::optional<LRESULT> DecodeInstanceReply(const uint8_t* data, size_t size);
