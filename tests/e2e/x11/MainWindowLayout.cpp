#include "MainWindowLayout.h"

#include "app/MainControllerHarness.h"
#include "app/dialogs/FrmInputPsw.h"
#include "app/dialogs/NoticeForm.h"
#include "app/mainwindow/MainForm.h"
#include "app/task/LangFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/combos/QuorCboxItem.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/controls/QuorMenuButton.h"
#include "quorui/dates/QuorDateTimePicker.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

TPoint Centre(const TRect& r) {
  return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A menu's item from its level window's top-left corner.
TPoint ItemInLevel(TQuorPopupMenu* menu, int index) {
  menu->MeasureLevel(0, nullptr);
  return Centre(menu->Get(index)->ItemRect);
}

}  // namespace

std::map<std::string, TPoint> MainWindowLayout() {
  HeadlessWindowSystem ws;
  ws.SetDpi(96);
  ws.SetAlphaVisual(true);
  ws.SetCompositorActive(true);
  ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true}});
  TLangFiles langs;
  langs.SetExeFolder(SLUMBRA_BINARY_DIR "/src/app/");
  langs.ListLanguages();
  // The forms the application frees at its end use the controller and the
  // languages, so those outlive it.
  ControllerHarness h("C", &langs);
  TApplication app(ws);
  langs.LoadLanguage("English", h.config);
  h.controller->RestoreFromSettings();
  TFrmSlumbraMain* form = app.CreateForm<TFrmSlumbraMain>(*h.controller, h.config, langs, TMainFormPorts{});
  form->Show();
  std::map<std::string, TPoint> centres;
  // Centres from the top-left corner of the window shown.
  TRect window = form->PlatformWindow()->Bounds();
  const auto at = [&](const std::string& name, TControl* c, TRect r) {
    const TPoint p = c->ClientToScreen(Centre(r));
    centres[name] = {p.X - window.Left, p.Y - window.Top};
  };
  const auto centre = [&](const std::string& name, TControl* c) {
    at(name, c, {0, 0, c->Width(), c->Height()});
  };
  centre("lock", form->rblock);
  centre("fromnow", form->ckfromnow);
  centre("repeat", form->ckRepeat);
  at("hours-down", form->edtfrmh, form->edtfrmh->BtnDownRect());
  at("hours-up", form->edtfrmh, form->edtfrmh->BtnUpRect());
  at("minutes-down", form->edtfrmm, form->edtfrmm->BtnDownRect());
  centre("daily", form->ckdaily);
  centre("weekly", form->ckweekly);
  centre("monthly", form->ckmonthly);
  centre("idle", form->ckIdle);
  // Check boxes by their squares, at their left ends.
  at("redo", form->ckRedo, {0, 0, form->ckRedo->Height(), form->ckRedo->Height()});
  at("remind", form->ckremind, {0, 0, form->ckremind->Height(), form->ckremind->Height()});
  // The daily picker's hour (its first field at 24 hours).
  at("daily-hour", form->pkdaily, form->pkdaily->FieldRect(0));
  centre("idle-minutes", form->edtidlem);
  at("idle-minutes-down", form->edtidlem, form->edtidlem->BtnDownRect());
  centre("start", form->btnstart);
  centre("remind-minutes", form->edtTime);
  centre("protect", form->ckPsw);
  // The corners (name-tl, name-br) of the controls the keys go through, in
  // the order Tab reaches them: a control shows it has the focus inside them.
  const auto corners = [&](const std::string& name, TControl* c) {
    at(name + "-tl", c, {0, 0, 0, 0});
    at(name + "-br", c, {c->Width() * 2, c->Height() * 2, 0, 0});
  };
  corners("news", form->btnNews);
  corners("support", form->btnsupports);
  corners("shutdown", form->RbShutdown);
  corners("hibernate-help", form->img2);
  corners("sleep-help", form->img1);
  corners("special", form->ckspecial);
  corners("hours", form->edtfrmh);
  corners("minutes", form->edtfrmm);
  corners("idle-help", form->img3);
  corners("rules", form->ckRules);
  corners("remind", form->ckremind);
  corners("remind-edit", form->edtTime);
  corners("protect-box", form->ckPsw);
  corners("start-button", form->btnstart);
  // The summary's corners: it changes with every change of the task.
  at("summary-tl", form->lblShutinfo, {0, 0, 0, 0});
  at("summary-br", form->lblShutinfo,
     {form->lblShutinfo->Width() * 2, form->lblShutinfo->Height() * 2, 0, 0});
  // The day list of a weekly task, and its rows' check squares in the open
  // list from the list window's top-left corner.
  h.controller->ckspecialClick(stWeekly);
  centre("days", form->cbbweekly);
  form->cbbweekly->DropDown();
  for (int i = 0; i < form->cbbweekly->Count(); ++i)
    centres["day-check-" + std::to_string(i)] = Centre(form->cbbweekly->Items().GetItem(i)->CheckRect);
  form->cbbweekly->CloseUp();
  // The password edit shows once protection is on.
  h.controller->PasswordBoxChanged(true);
  centre("password", form->edtPsw);
  for (int i = 0; i < form->pmtray->Count(); ++i)
    if (form->pmtray->Get(i)->Name == "pmExit") centres["tray-exit"] = ItemInLevel(form->pmtray, i);

  // The password prompt.
  TDialogContext context;
  context.Config = &h.config;
  context.Lang = &langs;
  context.Skins = form->SkinManager();
  context.Colours = form->ColorManager();
  TfrmInputPsw prompt(form, context);
  prompt.Show();
  window = prompt.PlatformWindow()->Bounds();
  centre("prompt-ok", prompt.btnYes);
  centre("prompt-edit", prompt.edtPsw);
  centre("prompt-cancel", prompt.btnNo);
  prompt.Hide();

  // The warning of a protected one-time task, as it stands open.
  TNoticeDeps deps;
  deps.Config = &h.config;
  deps.Lang = &langs;
  deps.Skins = form->SkinManager();
  deps.Colours = form->ColorManager();
  TFrmNotice* notice = app.CreateForm<TFrmNotice>(deps);
  TNoticeSetup setup;
  setup.Seconds = 60;
  setup.Action = csLock;
  setup.ShowPasswordControls = true;
  PostToMain([&] {
    window = notice->PlatformWindow()->Bounds();
    centre("notice-know", notice->btnknow);
    at("notice-later", notice->btnlater, notice->btnlater->LeftBtnRect());
    centre("notice-this", notice->chthis);
    centre("notice-label", notice->lblhint);
    // The password edit shows once the box is checked.
    notice->chthis->SetChecked(true);
    centre("notice-password", notice->edtPsw);
    centres["delay-10"] = ItemInLevel(notice->pmDelay, 0);
    notice->SetModalResult(mrOk);
  });
  notice->Ask(setup);
  // The warning follows what it shows: its buttons lie elsewhere for an
  // unprotected task. A one-time task's:
  setup.ShowPasswordControls = false;
  PostToMain([&] {
    window = notice->PlatformWindow()->Bounds();
    at("notice-later-once", notice->btnlater, notice->btnlater->LeftBtnRect());
    notice->SetModalResult(mrOk);
  });
  notice->Ask(setup);
  // A recurring task's.
  setup.ShowCancelDaily = true;
  PostToMain([&] {
    window = notice->PlatformWindow()->Bounds();
    centre("notice-all", notice->ckbAll);
    centre("notice-know-daily", notice->btnknow);
    notice->SetModalResult(mrOk);
  });
  notice->Ask(setup);
  return centres;
}
