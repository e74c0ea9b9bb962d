#pragma once

#include <optional>
#include <string_view>

// Reads one integer setting ("Net/DoubleClickTime", "Xft/DPI" …) from the
// block a desktop's settings manager publishes on its window (the
// _XSETTINGS_SETTINGS property). Absent, of another type, or a malformed
// block: nullopt.
std::optional<int> XSettingsInt(std::string_view block, std::string_view name);
