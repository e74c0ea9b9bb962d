#pragma once

#include "app/task/ShutDownTask.h"

// The warning window's question and answer in plain terms, shared by the
// window (which sees the UI framework) and its scheduler port (which sees the
// scheduler's names); the two sets of headers cannot meet in one file.

class TFrmNotice;

struct TNoticeSetup {
  int Seconds = 0;  // seconds left
  TShutAction Action = csShutdown;
  bool ShowCancelDaily = false;       // "Cancel Daily", for recurring tasks
  bool ShowPasswordControls = false;  // a protected task: "Cancel this task this time" and the password
};

struct TNoticeAnswer {
  int ModalResult = 1;       // 1 OK: let it happen; 2 Cancel: cancel; 6 Yes: delay
  bool CancelDaily = false;  // with Cancel: the whole task, not just this run
  int laterTime = 0;         // with Yes: minutes of delay
};

// Shows Form modally for Setup (TFrmNotice::Ask).
TNoticeAnswer AskNotice(TFrmNotice& Form, const TNoticeSetup& Setup);
// Closes Form when it is open (TFrmNotice::Dismiss).
void DismissNotice(TFrmNotice& Form);
