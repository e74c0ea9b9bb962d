/*
 * Carries a warning from the scheduler's types to the window's and back: the question is copied
 * field by field, the modal answer likewise, and dismissal goes to the same form.
 */
#include "app/dialogs/NoticeFormWarning.h"

TWarningAnswer TNoticeWarning::ShowModal(const TWarningSetup& Setup) {
  TNoticeSetup setup;
  setup.Seconds = Setup.Seconds;
  setup.Action = Setup.Action;
  setup.ShowCancelDaily = Setup.ShowCancelDaily;
  setup.ShowPasswordControls = Setup.ShowPasswordControls;
  const TNoticeAnswer a = AskNotice(form_, setup);
  TWarningAnswer answer;
  answer.ModalResult = a.ModalResult;
  answer.CancelDaily = a.CancelDaily;
  answer.laterTime = a.laterTime;
  return answer;
}

void TNoticeWarning::Dismiss() {
  DismissNotice(form_);
}
