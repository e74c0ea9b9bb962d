#pragma once

#include <functional>
#include <string>

#include "app/dialogs/NoticeFormTypes.h"
#include "app/task/Config.h"
#include "app/task/LangTexts.h"
#include "platform/runtime/Timer.h"
#include "platform/text/Font.h"
#include "platform/ui/Form.h"

class TQuorButton;
class TQuorCheckBox;
class TQuorColorManager;
class TQuorDDClientFrame;
class TQuorDDForm;
class TQuorEdit;
class TQuorImage;
class TQuorLabel;
class TQuorMenuButton;
class TQuorMsgBox;
class TQuorPopupMenu;
class TQuorSkinManager;

// What the warning window reads from the rest of the program.
struct TNoticeDeps {
  // The settings: the task's password and its protection, the dark colour set.
  const TConfig* Config = nullptr;
  // The texts; the program's language files when none.
  ILangTexts* Lang = nullptr;
  // The window font of the current language; the language files' when none.
  std::function<TFont()> LangFont;
  // The password prompt, asked with its hint before a delay of a protected
  // task: true when the right password was typed. Without one such a delay is refused.
  std::function<bool(const std::string& Hint)> PasswordPrompt;
  // The program's skin (box of the password edit, its eye buttons) and the
  // main window's colour set; either may be missing (the framework's own look).
  TQuorSkinManager* Skins = nullptr;
  TQuorColorManager* Colours = nullptr;
};

// The warning shown before a warned action: a small top-most layered window
// that counts the seconds down and lets the user let the action happen ("I
// know"), cancel this run or the whole recurring task (with the task's password
// when it is protected), or delay it by 10, 30, 60 or 240 minutes. Made once
// and shown again for each warning; its modal loop keeps the program's timers
// running, so the scheduler goes on counting meanwhile. The scheduler reaches
// it through TNoticeWarning (NoticeFormWarning.h).
class TFrmNotice : public TForm {
 public:
  TFrmNotice(TComponent* AOwner, TNoticeDeps Deps);
  ~TFrmNotice() override;

  // The window is placed and its fonts sized for its factor here, so after the
  // form has scaled its size (and with it every control) they are set afresh.
  void ChangeScale(int m, int d) override;

  // Fills the window from Setup, shows it modally and returns how it was left.
  TNoticeAnswer Ask(const TNoticeSetup& Setup);
  // Closes the open window at once, answering "I know" (the caller ignores
  // the answer); nothing when it is not open.
  void Dismiss();

  // The label's text for Seconds left before Action.
  static std::string CountdownText(ILangTexts& Lang, int Seconds, TShutAction Action);
  // The word the label names the action with.
  static std::string ActionWord(ILangTexts& Lang, TShutAction Action);
  // The delay a menu item's tag stands for, in minutes.
  static int DelayMinutes(int Tag);

  // Fields as the caller and the handlers see them.
  int laterTime = 0;             // minutes of the chosen delay
  TShutAction Act = csShutdown;  // the action the label names
  int Mins = 0;                  // seconds left

  // The controls, for the program's tests and screenshots.
  TQuorDDForm* DDForm() const { return dd_; }
  TQuorLabel* lblhint = nullptr;
  TQuorImage* img = nullptr;
  TQuorButton* btnknow = nullptr;
  TQuorMenuButton* btnlater = nullptr;
  TQuorPopupMenu* pmDelay = nullptr;
  TQuorCheckBox* ckbAll = nullptr;
  TQuorCheckBox* chthis = nullptr;
  TQuorEdit* edtPsw = nullptr;
  TQuorMsgBox* msgBox = nullptr;
  TTimer tmr1;

  // The handlers, as the controls call them.
  void tmr1Timer();
  void btnknowClick();
  // Opens the delay menu just below the delay button.
  void btnlaterClick();
  void DelayChosen(int Tag);
  void CheckBoxChanged(TQuorCheckBox* Box);
  void edtPswShowHideClick();

 private:
  void BuildControls();
  void BuildDelayMenu();
  void ApplyLook();
  void Localize();
  void Arrange();
  void ShowCountdown();
  void EndWith(int Result);
  bool Dark() const { return deps_.Config && deps_.Config->dakmod; }
  ILangTexts& Lang();
  void DrawLine(TBitmap32& Bmp);
  // The eye button: skin item 22 while the password shows, 23 while masked.
  void ShowEye();

  TNoticeDeps deps_;
  TBuiltInLangTexts builtIn_;
  TQuorDDForm* dd_ = nullptr;
  TQuorDDClientFrame* frame_ = nullptr;
  bool protected_ = false;  // this warning's task is password protected
  int chosen_ = 0;          // the answer the window's own controls gave (0: none yet)
};
