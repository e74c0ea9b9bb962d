// Frames on the window-class sockets come from other processes.
#include <cstddef>
#include <cstdint>

#include "platform/system/instance/InstanceMessage.h"

// Tries the input first as a request, then as a reply; whatever either decoder accepts is encoded
// and decoded again, and has to come back equal or the run traps. Input that both reject simply
// passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto request = DecodeInstanceRequest(data, size)) {
    auto frame = EncodeInstanceRequest(*request);
    auto again = DecodeInstanceRequest(frame.data(), frame.size());
    if (!again || again->Msg != request->Msg || again->WParam != request->WParam ||
        again->LParam != request->LParam)
      __builtin_trap();
  }
  if (auto result = DecodeInstanceReply(data, size)) {
    auto frame = EncodeInstanceReply(*result);
    if (DecodeInstanceReply(frame.data(), frame.size()) != result) __builtin_trap();
  }
  return 0;
}
