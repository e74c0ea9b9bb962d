/*
 * Answers the task logic's window calls without windows: saved settings become control values, and
 * warnings and questions become log lines with a fixed reply, so nothing waits for a user.
 */
#include "app/HeadlessPorts.h"

#include <unistd.h>

#include "app/TaskBuilder.h"

namespace {

// Lets SetUpDownTime write its numbers as decimal text; the string is held by reference and must
// outlive this object.
class TTextUpDown final : public IUpDownPosition {
 public:
  explicit TTextUpDown(std::string& Text) : text_(Text) {}
  void SetPosition(int Position) override { text_ = std::to_string(Position); }

 private:
  std::string& text_;
};

}  // namespace

TLogLine StderrLog() {
  return [](const std::string& line) {
    const std::string text = "slumbra: " + line + "\n";
    // One write per line, so lines of a child and its parent never mix.
    (void)!write(STDERR_FILENO, text.data(), text.size());
  };
}

void THeadlessTaskControls::RestoreFromConfig(const TConfig& Config) {
  const TDateTime today = DateOf(Now());
  const TDateTime savedDate = DateOf(Config.SpecialTime);
  // A saved date of yesterday gives today, one of tomorrow stays; specialTime below keeps the
  // whole saved moment, date included.
  specialDate = savedDate > today ? savedDate : today;
  specialTime = Config.SpecialTime;
  dailyTime = Config.DialyTime != -1.0 ? Config.DialyTime : Now();
  TTextUpDown fromH(fromHour), fromM(fromMinute), idleH(idleHour), idleM(idleMinute);
  SetUpDownTime(fromH, fromM, Config.FromTime);
  SetUpDownTime(idleH, idleM, Config.IdleTime);
  remind = Config.FiveRember;
  redo = Config.bRedo;
}

TWarningAnswer THeadlessWarning::ShowModal(const TWarningSetup& Setup) {
  // An empty log function is allowed and leaves the answer unchanged.
  if (log_) log_(std::string(ActionName(Setup.Action)) + " in " + std::to_string(Setup.Seconds) + " seconds");
  return TWarningAnswer{};
}

int THeadlessMessageBox::MsgDlg(const std::string& Title, const std::string& Msg, TMsgDlgType,
                                TMsgDlgButtons Buttons) {
  if (log_) log_(Title + ": " + Msg);
  return Buttons == TMsgDlgButtons::YesNo ? mrNo : mrOk;
}

const char* ActionName(TShutAction Action) {
  switch (Action) {
    case csShutdown:
      return "shut down";
    case csReboot:
      return "restart";
    case csLoginoff:
      return "log off";
    case csHibernation:
      return "hibernate";
    case cssleep:
      return "sleep";
    case csLock:
      return "lock";
    case csKill:
      return "close applications";
  }
  // Reached by values outside the listed actions; with no default case, compilers can warn about
  // an unhandled enumerator.
  return "unknown action";
}
