#pragma once

// The single-instance lock, and the window classes other processes look for.
constexpr const char* InstanceMutexName = "SlumbraMutex2012";
constexpr const char* MainWindowClass = "TFrmSlumbraMain";
constexpr const char* CompanionWindowClass = "TFrmVeskMain";
