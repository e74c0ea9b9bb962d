#pragma once

#include <cstdint>

#include "platform/runtime/Message.h"

// Messages the main window handles for the scheduler, with the system's numbers.
constexpr uint32_t WM_REBUILD_TASK = WM_USER + 1;  // 0x401: rebuild the task from the controls
constexpr uint32_t WM_TIMECHANGE = 0x001E;         // the wall clock was set
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
constexpr uint32_t WM_WTSSESSION_CHANGE = 0x02B1;

constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;  // WM_POWERBROADCAST: back from sleep
constexpr WPARAM WTS_SESSION_UNLOCK = 8;       // WM_WTSSESSION_CHANGE: the session was unlocked
