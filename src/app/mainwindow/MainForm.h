#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/MainController.h"
#include "app/mainwindow/MainMessageBox.h"
#include "app/mainwindow/MainView.h"
#include "app/task/Config.h"
#include "app/task/LangFiles.h"
#include "app/task/ProcessTableFetch.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Form.h"

class TQuorAdvLabel;
class TQuorButton;
class TQuorCaptionHintManager;
class TQuorCheckBox;
class TQuorColorManager;
class TQuorComboBox;
class TQuorContentPage;
class TQuorDDClientFrame;
class TQuorDDForm;
class TQuorDateTimePicker;
class TQuorEdit;
class TQuorImage;
class TQuorLabel;
class TQuorMenuItem;
class TQuorMsgBox;
class TQuorPageControl;
class TQuorPanel;
class TQuorPopupMenu;
class TQuorSkinManager;
class TQuorUpDown;
class PowerControl;

// What the main window asks of the program around it. Every callback may be
// left empty; the item or button then does nothing.
struct TMainFormPorts {
  // Opens an address in the user's browser.
  std::function<void(const std::string& Url)> OpenLink;
  std::function<void()> ShowAbout;     // the about window, modally
  std::function<void()> ShowFeedback;  // the feedback form, modally
  std::function<void()> ShowSupport;   // the support window
  std::function<void()> ShowNews;      // the unread news item's window
  // The logon start: registered (true) or removed (false); the program also
  // stores Config.AutoRun.
  std::function<void(bool On)> SetLogonStart;
  // A language was loaded and the window localised with it.
  std::function<void(const std::string& Name)> LanguageApplied;
  // The tray menu's commands.
  std::function<void()> TrayShow, TrayRestart, TrayShutdown, TrayExit;
  // The controller's and scheduler's message box: the window shows it as its
  // own skinned box while it exists.
  TMainMessageBox* MessageBox = nullptr;
  // Asked before Hibernate is chosen whether the system can hibernate; none:
  // no offer to enable hibernation.
  PowerControl* Power = nullptr;
  // The running programs for the two pick lists; none: the lists stay empty.
  IProcessTable* Processes = nullptr;
};

// The addresses the window's links open.
extern const char* const HelpUrl;
extern const char* const HomeUrl;
extern const char* const ContactUrl;
extern const char* const TranslateUrl;
extern const char* const SleepHelpUrl;
extern const char* const HibernateHelpUrl;
extern const char* const IdleHelpUrl;

// The main window: a layered skinned form that shows the controller's state on
// its controls and hands the user's changes to the controller. It owns its
// framework components (skin, colour and caption-hint managers, message box,
// both menus) and keeps no task logic of its own.
class TFrmSlumbraMain : public TForm, public IMainView {
 public:
  // Builds every control at its place for the screen's DPI, localises, applies
  // the colour set of Config.dakmod, builds the menus and shows the
  // controller's state. The controller is told to report to this window.
  TFrmSlumbraMain(TComponent* AOwner, TMainController& Controller, TConfig& Config, TLangFiles& Langs,
                  TMainFormPorts Ports);
  ~TFrmSlumbraMain() override;

  // IMainView.
  void ViewChanged(const TMainViewState& State) override;

  // Texts of every control in the current language; the menus are rebuilt.
  void Localize();
  // Loads the named language and localises the window with it.
  void LoadLanguage(const std::string& Name);
  // Clears and builds the caption menu and the tray menu.
  void BuildMenus();
  // The dark or light colour set onto the colour manager and the controls.
  void ApplyDarkMode(bool Dark);
  // The red dot on the news button while an unread item waits, on the support
  // button while replies are unread.
  void SetNewsUnread(bool Unread);
  void SetSupportUnread(int Count);
  // Updates the clock label (the clock timer does it every second).
  void Timer1Timer();

  // The window's parts, for the program and its tests.
  TQuorDDForm* DDForm() const { return dd_; }
  TQuorColorManager* ColorManager() const { return colors_; }
  TQuorSkinManager* SkinManager() const { return skins_; }
  TQuorMsgBox* MsgBox() const { return msgBox_; }
  // The program's logo as the skin draws it (SVG text), for the other windows.
  std::string LogoSvg() const;
  TQuorPopupMenu* pmsys = nullptr;
  TQuorPopupMenu* pmtray = nullptr;
  // The DPI factor the window is laid out for.
  double Factor() const;
  // A length at 96 DPI in the window's pixels.
  int Scaled(int Value) const;

  // The controls, by the names the window's texts and settings use.
  TQuorDDClientFrame* Frame = nullptr;
  TQuorPanel* QuorPanel1 = nullptr;
  TQuorAdvLabel* lblShutinfo = nullptr;
  TQuorImage* BrennImage1 = nullptr;
  TQuorLabel* lbltask = nullptr;
  TQuorLabel* lblcurtime = nullptr;
  TQuorPanel* BrennPanel1 = nullptr;
  TQuorCheckBox *RbShutdown = nullptr, *Rbreboot = nullptr, *rbloginoff = nullptr, *rbHibernation = nullptr,
                *rbsleep = nullptr, *rblock = nullptr, *rbKill = nullptr;
  TQuorButton *img1 = nullptr, *img2 = nullptr, *img3 = nullptr;
  TQuorPanel* BrennPanel2 = nullptr;
  TQuorCheckBox *ckspecial = nullptr, *ckfromnow = nullptr, *ckdaily = nullptr, *ckIdle = nullptr,
                *ckweekly = nullptr, *ckmonthly = nullptr, *ckRepeat = nullptr;
  TQuorPanel* pnlSpecial = nullptr;
  TQuorDateTimePicker *pkspecialdata = nullptr, *pkspecialtime = nullptr;
  TQuorComboBox* cbbtime = nullptr;
  TQuorPanel* pnlFromnow = nullptr;
  TQuorUpDown *edtfrmh = nullptr, *edtfrmm = nullptr;
  TQuorLabel *lblfrmH = nullptr, *lblfrmMin = nullptr;
  TQuorPanel* pnlDaily = nullptr;
  TQuorDateTimePicker* pkdaily = nullptr;
  TQuorComboBox *cbbtime1 = nullptr, *cbbweekly = nullptr;
  TQuorPageControl* pcTask = nullptr;
  TQuorContentPage *tsIdle = nullptr, *tsKill = nullptr;
  TQuorPanel* pnlIdle = nullptr;
  TQuorUpDown *edtidleh = nullptr, *edtidlem = nullptr;
  TQuorLabel *lblidleH = nullptr, *lblidleM = nullptr;
  TQuorCheckBox* ckRedo = nullptr;
  TQuorCheckBox* ckRules = nullptr;
  TQuorPanel* pnlRules = nullptr;
  TQuorComboBox* cbbProcess = nullptr;
  TQuorCheckBox *ckPostpone = nullptr, *ckSkip = nullptr;
  TQuorUpDown* QuorUpDown1 = nullptr;
  TQuorLabel* lblPostponeM = nullptr;
  TQuorLabel* lblKill = nullptr;
  TQuorComboBox* cbbProcessList = nullptr;
  TQuorCheckBox* ckremind = nullptr;
  TQuorPanel* pnlRemind = nullptr;
  TQuorEdit* edtTime = nullptr;
  TQuorLabel* QuorLabel1 = nullptr;
  TQuorCheckBox* ckPsw = nullptr;
  TQuorEdit* edtPsw = nullptr;
  TQuorButton* btnstart = nullptr;
  TQuorButton *btnNews = nullptr, *btnsupports = nullptr;

  TTimer& Timer1() { return timer1_; }
  bool NewsUnread() const { return newsUnread_; }
  int SupportUnread() const { return supportUnread_; }

 private:
  // Creation, by concern (MainFormLayout.cpp).
  void CreateComponents();
  void CreateSummary();
  void CreateActions();
  void CreateTriggers();
  void CreatePages();
  // An hour and a minute up-down, each with its label, in the row of Panel.
  struct TLengthPart {
    TQuorUpDown** Box;
    const char* BoxName;
    TQuorLabel** Label;
    const char* LabelName;
  };
  void LengthRow(TWinControl* Panel, TLengthPart Hours, TLengthPart Minutes);
  void CreateBottomRow();
  void CreateCaptionButtons();
  TQuorButton* InfoButton(TWinControl* Parent, const char* Name);
  void PlaceCaptionAreaButtons();
  // Control handlers to the controller (MainFormBind.cpp).
  void BindControls();
  void BindLists();
  // Refills a pick list with the running programs, Checked (none: nothing)
  // checked. Until the snapshot arrives the list keeps the programs it shows.
  void FillProcessCombo(TQuorComboBox* Box, const std::vector<std::string>* Checked);
  void ShowProcesses(TQuorComboBox* Box, const TProcessTable& Table);
  void ProcessBoxChanged(TQuorComboBox* Box);
  // Placement the language decides (MainFormLocalize.cpp).
  void PlaceInfoButton(TQuorCheckBox* Item, TQuorButton* Info, int PanelWidth);
  void LayOutTriggerRows();
  void PlaceBottomRow();
  // Controls in a row after texts the language may lengthen: each keeps its
  // place unless the one before it now reaches it, then it moves right.
  void FlowRow(const std::vector<TControl*>& Row);
  void FlowRows();
  void ShowSummary(const TMainViewState& State);
  // Colours and hooks (MainFormColors.cpp).
  void SetColorHooks();
  std::string Text(const std::string& Section, const std::string& Key, const std::string& Default);
  void Open(const char* Url);
  TFont WindowFont() const;

  TMainController& controller_;
  TConfig& config_;
  TLangFiles& langs_;
  TMainFormPorts ports_;
  TQuorDDForm* dd_ = nullptr;
  double factor_ = 1.0;  // the screen's DPI factor when the window was built
  // Where the flowed controls were built, and the labels' widths, so that a
  // shorter language puts them back.
  std::map<const TControl*, TRect> builtBounds_;
  TQuorSkinManager* skins_ = nullptr;
  TQuorColorManager* colors_ = nullptr;
  TQuorCaptionHintManager* hints_ = nullptr;
  TQuorMsgBox* msgBox_ = nullptr;
  TTimer timer1_;
  bool binding_ = false;  // copying the state onto the controls: their change events are the program's own
  bool dark_ = false;     // the colour set applied last
  bool hibernateRefused_ = false;  // hibernation could not be enabled: the item stays off
  bool newsUnread_ = false;
  int supportUnread_ = 0;
  TMainViewState shown_;  // the state last copied onto the controls
  // A pick list's snapshot, taken off the main thread, and the programs to
  // check in it once it arrives.
  struct TProcessPick {
    ProcessTableFetch fetch;
    std::vector<std::string> checked;
  };
  std::map<const TQuorComboBox*, TProcessPick> picks_;
};
