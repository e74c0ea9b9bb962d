#pragma once

#include "platform/base/Exception.h"

// No usable font: fontconfig or FreeType failed, or no font file matched.
class EFontError : public Exception {
 public:
  using Exception::Exception;
};
