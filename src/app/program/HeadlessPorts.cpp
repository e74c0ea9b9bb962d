/*
 * Answers each window request at once, without waiting for a user, and logs it when a log function
 * was given. Only the main window keeps state, the showing flag.
 */
#include "app/program/HeadlessPorts.h"

#include "app/task/ActionName.h"

TWarningAnswer THeadlessWarning::ShowModal(const TWarningSetup& Setup) {
  if (log_) log_(std::string(ActionName(Setup.Action)) + " in " + std::to_string(Setup.Seconds) + " seconds");
  return TWarningAnswer{};
}

int THeadlessMessageBox::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType,
                                TMsgDlgButtons Buttons) {
  if (log_) log_(Title + ": " + Msg);
  // A YesNo question gets mrNo, so OfferToEnableHibernation, for one, stops before changing the
  // system; other button sets get mrOk.
  return Buttons == TMsgDlgButtons::YesNo ? mrNo : mrOk;
}

bool THeadlessPasswordPrompt::ShowModal(const std::string& Hint) {
  if (log_) log_("password asked, no window to type it in: " + Hint);
  return false;
}

bool THeadlessNotice::ShowModal() {
  if (log_) log_("the program keeps running in the background");
  return false;
}

void THeadlessMainWindow::ShowMainWindow() {
  // Set before OnShown runs, so a handler that calls MainWindowShowing gets true.
  showing_ = true;
  Log("show the main window (no window in this build)");
  if (OnShown) OnShown();
}

void THeadlessMainWindow::HideMainWindow() {
  showing_ = false;
  Log("hide the main window");
}

void THeadlessMainWindow::MinimiseMainWindow() {
  // A minimised window counts as not showing, just like a hidden one.
  showing_ = false;
  Log("minimise the main window");
}

void THeadlessMainWindow::PopupTrayMenu(int X, int Y) {
  Log("tray menu at " + std::to_string(X) + "," + std::to_string(Y));
}
