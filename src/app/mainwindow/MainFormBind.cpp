// The main window's binding: the controls' events to the controller's
// handlers, and the controller's state onto the controls.
#include <algorithm>
#include <cctype>

#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSkin.h"
#include "app/power/HibernateOffer.h"
#include "platform/base/TextToValue.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorPanel.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/pages/QuorContentPage.h"
#include "quorui/pages/QuorPageControl.h"

namespace {

// pnlDaily's row: the daily picker at 13 (118 wide), the AM/PM list at 137
// (79 wide); the day list keeps 6 pixels from whichever ends the row.
constexpr int DayListAfterAmPm = 137 + 79 + 6;
// 13 + 118 + 6 gives 137, the very place the AM/PM list would have taken, so the day list closes
// the gap when that list is hidden; with it shown the day list starts at 222. Both are lengths at
// 96 DPI, which ViewChanged scales.
constexpr int DayListAfterPicker = 13 + 118 + 6;

// A panel and every control on it take one enabled state.
void SetPanelEnabled(TWinControl* Panel, bool Enabled) {
  // Each child's own state is overwritten by the panel's, so a finer rule for a single control
  // must be applied after this call, never before it.
  Panel->SetEnabled(Enabled);
  for (int i = 0; i < Panel->ControlCount(); ++i) {
    TControl* c = Panel->Controls(i);
    c->SetEnabled(Enabled);
    // Panels may hold panels, so the walk goes down through every control that can have children.
    // The inner call sets the same state on w once more, which changes nothing.
    if (auto* w = dynamic_cast<TWinControl*>(c)) SetPanelEnabled(w, Enabled);
  }
}

void SetChecked(TQuorCheckBox* Box, bool Checked) {
  if (Box->Checked() != Checked) Box->SetChecked(Checked);
}

// When the controller hands back the text the user has just typed, the edit already shows it and
// is left alone in the middle of the typing.
void SetTextOf(TControl* Control, const std::string& Text) {
  if (Control->Text() != Text) Control->SetText(Text);
}

void SetDateTime(TQuorDateTimePicker* Picker, TDateTime Value) {
  if (Picker->DateTime() != Value) Picker->SetDateTime(Value);
}

// Fills an AM/PM list with the locale's texts and chooses its item.
void SetAmPm(TQuorComboBox* List, const std::vector<std::string>& Items, int Index, bool Visible) {
  // The counts are compared first, which keeps Items[i] in range in the loop; the loop ends at the
  // first caption that differs.
  bool same = List->Count() == int(Items.size());
  for (int i = 0; same && i < List->Count(); ++i) same = List->Items().GetItem(i)->Caption() == Items[i];
  if (!same) {
    List->ClearItems();
    for (const std::string& item : Items) List->Items().Add(item);
  }
  // Chosen after the refill, because Index counts the items of the new list.
  if (List->ItemIndex() != Index) List->SetItemIndex(Index);
  List->SetVisible(Visible);
}

}  // namespace

// The controls must exist before this runs. The value handlers test binding_, which is set while
// the state is copied onto the controls; without that test each refresh would come back to the
// controller as if the user had made the change.
void TFrmSlumbraMain::BindControls() {
  for (TQuorCheckBox* item : {RbShutdown, Rbreboot, rbloginoff, rbHibernation, rbsleep, rblock, rbKill}) {
    // A box that loses its tick reports nothing. Going from RbShutdown to Rbreboot thus sends one
    // action, the Tag of the box that gained the tick.
    item->OnChange = [this, item](TObject*) {
      if (!binding_ && item->Checked()) controller_.RbShutdownClick(TShutAction(item->Tag));
    };
  }
  // Before Hibernate is chosen, a system that cannot hibernate is offered to enable it.
  rbHibernation->OnRadioChange = [this](TObject*, bool& DoChange) {
    // With no power port or no message box, or when the item is already chosen, DoChange stays as
    // it came in and no question is asked.
    if (!ports_.Power || !ports_.MessageBox || rbHibernation->Checked()) return;
    const THibernateOffer offer = OfferToEnableHibernation(*ports_.Power, *ports_.MessageBox, langs_);
    DoChange = offer.AllowCheck;
    if (offer.DisableItem) {
      // Disabling the item alone would not last: ViewChanged sets its enabled state anew on each
      // refresh and needs this flag to keep it off.
      hibernateRefused_ = true;
      rbHibernation->SetEnabled(false);
    }
  };
  for (TQuorCheckBox* box : {ckspecial, ckfromnow, ckdaily, ckIdle, ckweekly, ckmonthly, ckRepeat}) {
    box->OnChange = [this, box](TObject*) {
      if (binding_) return;
      // An untick is not sent on. The controller's unchanged state is copied back instead, and as
      // binding_ is set meanwhile, the restored tick does not reach the controller either.
      if (box->Checked())
        controller_.ckspecialClick(TShutTime(box->Tag));
      else
        ViewChanged(controller_.View());  // the chosen trigger stays checked
    };
  }
  pkspecialdata->OnChange = [this](TObject*) {
    if (!binding_) controller_.SpecialDateChanged(pkspecialdata->DateTime());
  };
  pkspecialtime->OnChange = [this](TObject*) {
    if (!binding_) controller_.SpecialTimeChanged(pkspecialtime->DateTime());
  };
  pkdaily->OnChange = [this](TObject*) {
    if (!binding_) controller_.DailyTimeChanged(pkdaily->DateTime());
  };
  cbbtime->OnChange = [this](TObject*) {
    // An index of -1 means that nothing is selected and is not passed on as a choice.
    if (!binding_ && cbbtime->ItemIndex() >= 0) controller_.SpecialAmPmChanged(cbbtime->ItemIndex());
  };
  cbbtime1->OnChange = [this](TObject*) {
    if (!binding_ && cbbtime1->ItemIndex() >= 0) controller_.DailyAmPmChanged(cbbtime1->ItemIndex());
  };
  const std::pair<TQuorUpDown*, TLengthBox> lengths[] = {{edtfrmh, TLengthBox::FromHour},
                                                         {edtfrmm, TLengthBox::FromMinute},
                                                         {edtidleh, TLengthBox::IdleHour},
                                                         {edtidlem, TLengthBox::IdleMinute}};
  for (const auto& [box, kind] : lengths) {
    // Copies for the handlers to capture: structured bindings cannot be captured before C++20, and
    // the handlers outlive the array.
    TQuorUpDown* b = box;
    const TLengthBox k = kind;
    b->OnChange = [this, b, k](TObject*) {
      if (!binding_) controller_.LengthBoxChanged(k, b->Text());
    };
    // Focus changes are reported even while binding_ is set, because ViewChanged itself can move
    // the focus to btnstart and the controller must still learn that the box has lost it.
    b->OnGetFocus = [this, k](TObject*) { controller_.LengthBoxFocusChanged(k, true); };
    b->OnLostFocus = [this, k](TObject*) { controller_.LengthBoxFocusChanged(k, false); };
  }
  cbbweekly->OnItemClick = [this](TObject*, TQuorCboxItem* Item) {
    if (!binding_) controller_.DayListItemClick(Item->Index());
  };
  // A day ticked by its square or by the keyboard: the controller's list is
  // the task's, and the box shows it back (the last day stays checked).
  cbbweekly->OnItemCheckChanged = [this](TObject*, TQuorCboxItem* Item) {
    if (!binding_) controller_.DayListItemChecked(Item->Index(), Item->Checked());
  };
  // The keys move the list's own selection, which names one day in the box:
  // it shows the days chosen again.
  cbbweekly->OnChange = [this](TObject*) {
    if (!binding_) ViewChanged(controller_.View());
  };
  ckremind->OnChange = [this](TObject*) {
    if (!binding_) controller_.RemindChanged(ckremind->Checked());
  };
  edtTime->OnChange = [this](TObject*) {
    if (!binding_) controller_.RemindMinutesChanged(edtTime->Text());
  };
  ckPsw->OnChange = [this](TObject*) {
    if (!binding_) controller_.PasswordBoxChanged(ckPsw->Checked());
  };
  edtPsw->OnChange = [this](TObject*) {
    if (!binding_) controller_.PasswordEditChanged(edtPsw->Text());
  };
  edtPsw->OnBtnExtraClick = [this](TObject*) { controller_.PasswordShowHideClick(); };
  ckRedo->OnChange = [this](TObject*) {
    if (!binding_) controller_.RedoChanged(ckRedo->Checked());
  };
  ckRules->OnChange = [this](TObject*) {
    if (binding_) return;
    const bool on = ckRules->Checked();
    if (on) {
      // An earlier choice is not kept: the running programs, none checked.
      FillProcessCombo(cbbProcess, nullptr);
      // The controller gets the programs, the act (1 for postpone, 0 for skip) and the time as the
      // controls show them before it hears that the rules are on. With ckPostpone ticked and "10"
      // in the box it receives 1, then "10", then true.
      controller_.SkipActChanged(ckPostpone->Checked() ? 1 : 0);
      controller_.SkipTimeChanged(QuorUpDown1->Text());
    }
    controller_.RulesChanged(on);
  };
  ckPostpone->OnChange = [this](TObject*) {
    if (!binding_ && ckPostpone->Checked()) controller_.SkipActChanged(1);
  };
  ckSkip->OnChange = [this](TObject*) {
    if (!binding_ && ckSkip->Checked()) controller_.SkipActChanged(0);
  };
  QuorUpDown1->OnChange = [this](TObject*) {
    if (!binding_) controller_.SkipTimeChanged(QuorUpDown1->Text());
  };
  BindLists();
  btnstart->OnClick = [this](TObject*) { controller_.btnstartClick(); };
}

void TFrmSlumbraMain::BindLists() {
  for (TQuorComboBox* box : {cbbProcess, cbbProcessList}) {
    box->OnItemCheckChanged = [this, box](TObject*, TQuorCboxItem*) {
      if (!binding_) ProcessBoxChanged(box);
    };
    // A click on a list with nothing checked checks the item clicked.
    box->OnItemClick = [this, box](TObject*, TQuorCboxItem* Item) {
      // With at least one program checked, this handler leaves the checks as they are, so a plain
      // click cannot add to an existing choice.
      if (binding_ || box->CheckCount() > 0) return;
      Item->SetChecked(true);
      ProcessBoxChanged(box);
    };
    // The hint text of a list with nothing chosen is drawn grey.
    box->OnFontSelect = [box](TObject*, TFont& Font) {
      if (box->CheckCount() == 0) Font.Color = TColor(0x6D6D6D);
    };
  }
  // binding_ is not tested here, so this also runs when ViewChanged switches the page. Opening
  // tsKill refills the list from the task; on any other page the list is only reported as it
  // stands.
  pcTask->OnPageChanged = [this](TObject*, TQuorContentPage* Page) {
    if (Page == tsKill) {
      // A task without a list of programs to close gives a null pointer, which FillProcessCombo
      // takes as nothing checked.
      const auto& close = controller_.TaskInfo().closeProcess;
      FillProcessCombo(cbbProcessList, close ? &*close : nullptr);
    }
    ProcessBoxChanged(cbbProcessList);
  };
}

void TFrmSlumbraMain::FillProcessCombo(TQuorComboBox* Box, const std::vector<std::string>* Checked) {
  // The entry is made at the first use of the list. References into a std::map stay valid when
  // others are added, so pick can be held while the calls below look up the same map.
  TProcessPick& pick = picks_[Box];
  // Copied at once, since Checked may point into the controller's task and the reports below go to
  // that same controller.
  pick.checked = Checked ? *Checked : std::vector<std::string>{};
  // Without a process table the list is emptied and an empty choice is reported, whatever Checked
  // named.
  if (!ports_.Processes) {
    ShowProcesses(Box, {});
    return;
  }
  // Meanwhile the programs shown before stay, checked as asked.
  const bool was = binding_;
  binding_ = true;
  for (int i = 0; i < Box->Count(); ++i) {
    TQuorCboxItem* item = Box->Items().GetItem(i);
    // Programs are matched by path, kept in UserStr, not by caption: two programs may share a
    // display name.
    item->SetCheckedField(std::find(pick.checked.begin(), pick.checked.end(), item->UserStr) !=
                          pick.checked.end());
  }
  // The earlier value is put back rather than false, because this can run inside ViewChanged
  // through OnPageChanged; clearing the flag would let the rest of that copy pass for user input.
  binding_ = was;
  // The fetch is started before ProcessBoxChanged is called. While it is pending, that method
  // keeps the asked programs the old list does not show; called earlier, it would drop them from
  // the choice.
  pick.fetch.Fetch(ports_.Processes->SnapshotJob(),
                   [this, Box](const TProcessTable& Table) { ShowProcesses(Box, Table); });
  ProcessBoxChanged(Box);
}

void TFrmSlumbraMain::ShowProcesses(TQuorComboBox* Box, const TProcessTable& Table) {
  struct TEntry {
    std::string Caption, Path;
  };
  std::vector<TEntry> entries;
  for (const auto& [path, process] : Table) entries.push_back({process.dispname, path});
  auto lower = [](std::string s) {
    // std::tolower needs a value in the range of unsigned char, and bytes above 127 would be
    // negative where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // Sorted without regard to case. Entries whose names compare equal keep the order in which the
  // table gave them.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const TEntry& a, const TEntry& b) { return lower(a.Caption) < lower(b.Caption); });
  // Read when the table arrives, not when it was asked for: ProcessBoxChanged has meanwhile added
  // the user's ticks to this list and taken out the unticked programs.
  const std::vector<std::string>& checked = picks_[Box].checked;
  const bool was = binding_;
  binding_ = true;
  Box->ClearItems();
  for (const TEntry& e : entries) {
    TQuorCboxItem* item = Box->Items().Add(e.Caption);
    item->UserStr = e.Path;
    // A chosen program that is not in the table gets no item, so it cannot be shown as checked.
    if (std::find(checked.begin(), checked.end(), e.Path) != checked.end()) item->SetCheckedField(true);
  }
  binding_ = was;
  // Reported once for the whole list, after the flag is restored, instead of once for each item
  // added.
  ProcessBoxChanged(Box);
}

// Turns the checked items into two results: their paths, which go to the controller, and their
// captions joined by "; ", which become the text of the box.
void TFrmSlumbraMain::ProcessBoxChanged(TQuorComboBox* Box) {
  std::vector<std::string> paths;
  std::string text;
  for (int i = 0; i < Box->Count(); ++i) {
    const TQuorCboxItem* item = Box->Items().GetItem(i);
    if (!item->Checked()) continue;
    paths.push_back(item->UserStr);
    text += (text.empty() ? "" : "; ") + item->Caption();
  }
  TProcessPick& pick = picks_[Box];
  if (pick.fetch.Pending()) {
    // The list still shows older programs: those asked for that it does not
    // show stay chosen until the fresh list can show them.
    for (const std::string& path : pick.checked) {
      // Suppose p and q were asked for and the old list shows p and r. If the user unticks p and
      // ticks r, paths starts as r; p is shown, so its untick counts, while q is not shown and is
      // added, giving r and q.
      bool shown = false;
      for (int i = 0; i < Box->Count() && !shown; ++i) shown = Box->Items().GetItem(i)->UserStr == path;
      if (!shown) paths.push_back(path);
    }
    // Written back so that ShowProcesses checks the present choice once the fresh list arrives.
    pick.checked = paths;
  }
  // The flag tells the controller which list changed: true for the programs to close, false for
  // those of the rules.
  controller_.ProcessListChanged(Box == cbbProcessList, paths);
  // The box's own name is part of the key, so each of the two lists has its own hint in the
  // language file.
  if (text.empty())
    text = Text("Translation", "FrmSlumbraMain." + Box->Name() + ".hint", "Please choose the programs");
  const bool was = binding_;
  binding_ = true;
  SetTextOf(Box, text);
  binding_ = was;
}

// Copies the whole state each time, so it can be called after any change, or just to undo what a
// control shows. The order matters: panels are enabled as a whole first, then single controls are
// turned off, and shown_ is replaced last.
void TFrmSlumbraMain::ViewChanged(const TMainViewState& S) {
  const bool was = binding_;
  binding_ = true;
  for (TQuorCheckBox* item : {RbShutdown, Rbreboot, rbloginoff, rbHibernation, rbsleep, rblock, rbKill}) {
    // The Tag decides: the one item whose Tag equals S.Action is ticked and the others are cleared
    // in the same pass.
    SetChecked(item, item->Tag == S.Action);
    // Two items have a further condition. rbsleep stays off without SleepAvailable, and
    // rbHibernation once enabling hibernation has been refused, even while the other actions are
    // enabled.
    item->SetEnabled(S.ActionsEnabled && (item != rbsleep || S.SleepAvailable) &&
                     (item != rbHibernation || !hibernateRefused_));
  }
  for (TQuorCheckBox* box : {ckspecial, ckfromnow, ckdaily, ckIdle, ckweekly, ckmonthly, ckRepeat}) {
    SetChecked(box, box->Tag == S.Trigger);
    box->SetEnabled(S.TriggersEnabled);
  }
  ckweekly->SetVisible(S.WeeklyMonthlyVisible);
  ckmonthly->SetVisible(S.WeeklyMonthlyVisible);

  SetPanelEnabled(pnlSpecial, S.SpecialPanelEnabled);
  SetPanelEnabled(pnlFromnow, S.FromNowPanelEnabled);
  SetPanelEnabled(pnlDaily, S.DailyPanelEnabled);
  SetPanelEnabled(pnlIdle, S.IdlePanelEnabled);
  // Must follow the panel calls, which have just enabled these controls along with their panels.
  // It only takes away: with PickersEnabled true each control keeps its panel's state.
  for (TControl* c :
       std::initializer_list<TControl*>{pkdaily, pkspecialdata, pkspecialtime, cbbtime, cbbtime1})
    if (!S.PickersEnabled) c->SetEnabled(false);

  for (TQuorDateTimePicker* p : {pkspecialtime, pkdaily})
    if (p->TimeFmt12() != S.Clock12) p->SetTimeFmt12(S.Clock12);
  SetDateTime(pkspecialdata, S.SpecialDate);
  SetDateTime(pkspecialtime, S.SpecialTime);
  SetDateTime(pkdaily, S.DailyTime);
  SetAmPm(cbbtime, S.AmPmItems, S.SpecialAmPm, S.AmPmVisible);
  SetAmPm(cbbtime1, S.AmPmItems, S.DailyAmPm, S.AmPmVisible);
  SetTextOf(edtfrmh, S.FromHour);
  SetTextOf(edtfrmm, S.FromMinute);
  SetTextOf(edtidleh, S.IdleHour);
  SetTextOf(edtidlem, S.IdleMinute);

  cbbweekly->SetVisible(S.DayListVisible);
  // The place depends on whether the AM/PM list is shown. At a factor of 1.5 the 222 becomes 333.
  cbbweekly->SetLeft(Scaled(S.AmPmVisible ? DayListAfterAmPm : DayListAfterPicker));
  // Captions alone decide whether the list is rebuilt, so ticking a day does not clear it; the
  // checks are set afterwards in either case.
  bool sameDays = cbbweekly->Count() == int(S.DayItems.size());
  for (int i = 0; sameDays && i < cbbweekly->Count(); ++i)
    sameDays = cbbweekly->Items().GetItem(i)->Caption() == S.DayItems[size_t(i)].Caption;
  if (!sameDays) {
    cbbweekly->ClearItems();
    for (const auto& day : S.DayItems) cbbweekly->Items().Add(day.Caption);
  }
  // The list now has as many items as S.DayItems, which keeps the index in range.
  for (int i = 0; i < cbbweekly->Count(); ++i)
    cbbweekly->Items().GetItem(i)->SetCheckedField(S.DayItems[size_t(i)].Checked);
  // Set after the items and their checks, so that the box ends up with the controller's text for
  // all the days chosen.
  SetTextOf(cbbweekly, S.DayListText);
  // Only turned off here; the call for pnlDaily above has already given the list its panel's
  // state.
  if (S.DayListVisible && !S.DayListEnabled) cbbweekly->SetEnabled(false);

  SetChecked(ckRedo, S.RedoChecked);
  if (!S.RedoEnabled) ckRedo->SetEnabled(false);
  TQuorContentPage* page = S.Page == 1 ? tsKill : tsIdle;
  // A switch runs OnPageChanged, which for tsKill starts a new process snapshot, so a refresh must
  // not set the page that is already open.
  if (pcTask->ActivePage() != page) pcTask->SetActivePage(page);
  cbbProcessList->SetEnabled(S.ProcessListEnabled);
  lblKill->SetEnabled(S.ProcessListEnabled);
  SetChecked(ckRules, S.RulesChecked);
  ckRules->SetEnabled(S.RulesEnabled);
  SetPanelEnabled(pnlRules, S.ExclusionControlsEnabled);

  SetChecked(ckremind, S.RemindChecked);
  ckremind->SetEnabled(S.RemindEnabled);
  edtTime->SetEnabled(S.RemindEnabled);
  QuorLabel1->SetEnabled(S.RemindEnabled);
  SetTextOf(edtTime, S.RemindMinutes);

  SetChecked(ckPsw, S.PasswordChecked);
  ckPsw->SetEnabled(S.PasswordBoxEnabled);
  // Placed only as it goes from hidden to visible, after the width ckPsw has at that moment, which
  // depends on the language. An edit already in use does not move.
  if (S.PasswordEditVisible && !edtPsw->Visible())
    edtPsw->SetLeft(ckPsw->Left() + ckPsw->Width() + Scaled(2));
  edtPsw->SetVisible(S.PasswordEditVisible);
  SetTextOf(edtPsw, S.PasswordText);
  // A zero character means no masking. The eye glyph follows the same flag, so the two cannot
  // disagree.
  edtPsw->SetPasswordChar(S.PasswordPlain ? u'\0' : u'*');
  edtPsw->SkinSet()->SetExtraBtn(S.PasswordPlain ? MainSkin::EyeShown : MainSkin::EyeMasked);

  btnstart->SetCaption(S.StartCaption);
  btnstart->SkinSet()->SetGraph(S.Started ? MainSkin::CancelGlyph : MainSkin::StartGlyph);
  ShowSummary(S);
  // While a task runs Cancel is all there is to use: it takes the focus when
  // the task starts, and again when the focused control was disabled.
  if (!S.ActionsEnabled && btnstart->Enabled() && (shown_.ActionsEnabled || !ActiveControl()))
    SetActiveControl(btnstart);
  // Stored only after the focus test above, which needs the previous ActionsEnabled to notice the
  // moment it goes from true to false.
  shown_ = S;
  binding_ = was;
}

void TFrmSlumbraMain::ShowSummary(const TMainViewState& S) {
  // A run of spaces alone takes no room in the label: the spaces between two
  // values go with the first of them, so the values stay apart.
  std::vector<TSummaryRun> runs;
  // The runs "A", two spaces and "B" become "A" with two spaces after it, and "B"; the style of
  // the blank run is dropped. An empty run counts as blank and adds nothing. A blank run at the
  // very start has none before it and stays on its own.
  for (const TSummaryRun& run : S.Summary) {
    const bool blank = run.Text.find_first_not_of(' ') == std::string::npos;
    if (blank && !runs.empty())
      runs.back().Text += run.Text;
    else
      runs.push_back(run);
  }
  // The merged runs are compared, not those of S.Summary, since the label holds merged ones. If
  // text and style agree throughout, the label is not rebuilt.
  bool same = lblShutinfo->Count() == int(runs.size());
  for (int i = 0; same && i < lblShutinfo->Count(); ++i)
    same = lblShutinfo->Items(i)->Text == runs[size_t(i)].Text &&
           lblShutinfo->Items(i)->StyleIndex == runs[size_t(i)].Style;
  if (same) return;
  lblShutinfo->Clear();
  for (const TSummaryRun& run : runs) lblShutinfo->AddText(run.Text, "", run.Style, -1, false, false);
}
