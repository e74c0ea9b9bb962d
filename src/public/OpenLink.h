#pragma once

#include <cstdint>
#include <string_view>

// Opens an http, https or mailto address with the desktop's default
// handler. Anything else (files, other schemes, text from the network that
// is not a link) is refused, since addresses also arrive from web services.
// Wnd, the owner window, is accepted for the callers' sake and not needed here.
bool OpenLink(intptr_t Wnd, std::string_view Target);
// True for the schemes OpenLink accepts (the text trimmed, case ignored).
bool IsOpenableLink(std::string_view Target);
