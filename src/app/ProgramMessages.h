#pragma once

#include <cstdint>

#include "platform/runtime/Message.h"

// Messages between instances of the program, with the system's numbers.
constexpr uint32_t WM_ACTIVATE_INSTANCE = 0x4EA;  // a second start: show the main window
constexpr uint32_t WM_BRING_TO_FRONT = 0x809;     // restore and come to the top
constexpr uint32_t WM_TERMINATE_APP = 0x80E;      // end the process at once, without saving

// The single-instance lock, and the window classes other processes look for.
constexpr const char* InstanceMutexName = "SlumbraMutex2012";
constexpr const char* MainWindowClass = "TFrmSlumbraMain";
constexpr const char* CompanionWindowClass = "TFrmVeskMain";
