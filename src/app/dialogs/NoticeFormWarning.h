#pragma once

#include <functional>
#include <string>

#include "app/dialogs/NoticeFormTypes.h"
#include "app/mainwindow/MainControllerPorts.h"
#include "app/task/SchedulerPorts.h"

// The scheduler's warning window: the program's TFrmNotice, which this file
// only knows by name (its UI headers and the scheduler's cannot be included
// together).
class TNoticeWarning final : public IWarningWindow {
 public:
  explicit TNoticeWarning(TFrmNotice& Form) : form_(Form) {}
  TWarningAnswer ShowModal(const TWarningSetup& Setup) override;
  void Dismiss() override;

 private:
  TFrmNotice& form_;
};
