#pragma once

#include <cstdint>

#include "platform/runtime/Message.h"

// The one list of the system's message numbers and the codes they carry.
// Window input arrives under these numbers; the framework's own messages
// (CM_*) and the program's (WM_USER + n) are numbered here too.

// Window messages.
constexpr uint32_t WM_TIMECHANGE = 0x001E;  // the wall clock was set
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
constexpr uint32_t WM_WTSSESSION_CHANGE = 0x02B1;

// WM_POWERBROADCAST's WParam.
constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;  // back from sleep or hibernation

// WM_WTSSESSION_CHANGE's WParam.
constexpr WPARAM WTS_SESSION_UNLOCK = 8;  // the session was unlocked

// The program's own messages.
constexpr uint32_t WM_REBUILD_TASK = WM_USER + 1;  // 0x401: rebuild the task from the controls
// Between instances of the program.
constexpr uint32_t WM_ACTIVATE_INSTANCE = 0x4EA;  // a second start: show the main window
constexpr uint32_t WM_BRING_TO_FRONT = 0x809;     // restore and come to the top
constexpr uint32_t WM_TERMINATE_APP = 0x80E;      // end the process at once, without saving
