#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/base/Format.h"

// A hook for diagnostic messages; release builds drop them. The text is a
// Format pattern, never handed to printf.
inline void DebugLog(std::string_view /*Format*/, std::initializer_list<FormatArg> /*Args*/) {}
