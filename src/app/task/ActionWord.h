#pragma once

#include <string>

#include "app/task/LangTexts.h"
#include "app/task/ShutDownTask.h"

// The action as the task's sentences name it (the summary, the tray's tip),
// from [Slumbra] of the language file; Shut down for an unknown action.
std::string ActionWord(TShutAction Action, ILangTexts& Lang);
