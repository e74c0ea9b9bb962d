#pragma once

#include <cstdint>
#include <string_view>

constexpr uint32_t INFINITE = 0xFFFFFFFFu;
constexpr int WAIT_TIMEOUT = 258;
// Show states callers pass to RunAndWait.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;

// Runs CommandLine (program and arguments, split as SplitCommandLine does;
// no shell is involved) and waits up to TimeoutMs (INFINITE: no limit).
// The result is the exit code; WAIT_TIMEOUT when the time ran out (the
// program is then ended); -1 when it cannot be started. ShowWindow has no
// meaning here: programs started this way have no console window.
int RunAndWait(std::string_view CommandLine, int ShowWindow, uint32_t TimeoutMs);

// There is no file-system redirection to switch here; both report failure,
// as they do wherever redirection does not exist.
bool DisableWow64Redirection();
bool EnableWow64Redirection();
