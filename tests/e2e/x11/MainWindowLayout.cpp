#include "MainWindowLayout.h"

#include "app/LangFiles.h"
#include "app/MainControllerHarness.h"
#include "app/MainForm.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/controls/QuorAdvLabel.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/edits/QuorUpDown.h"

std::map<std::string, TPoint> MainWindowLayout() {
  std::map<std::string, TPoint> centres;
  HeadlessWindowSystem ws;
  ws.SetDpi(96);
  ws.SetAlphaVisual(true);
  ws.SetCompositorActive(true);
  ws.SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true}});
  TApplication app(ws);
  TLangFiles langs;
  langs.SetExeFolder(SLUMBRA_BINARY_DIR "/src/app/");
  langs.ListLanguages();
  ControllerHarness h("C", &langs);
  langs.LoadLanguage("English", h.config);
  h.controller->RestoreFromSettings();
  TFrmSlumbraMain* form = app.CreateForm<TFrmSlumbraMain>(*h.controller, h.config, langs, TMainFormPorts{});
  form->Show();
  const TRect window = form->PlatformWindow()->Bounds();
  const auto at = [&](const char* name, TControl* c, TRect r) {
    const TPoint p = c->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    centres[name] = {p.X - window.Left, p.Y - window.Top};
  };
  const auto centre = [&](const char* name, TControl* c) { at(name, c, {0, 0, c->Width(), c->Height()}); };
  centre("lock", form->rblock);
  centre("fromnow", form->ckfromnow);
  at("hours-down", form->edtfrmh, form->edtfrmh->BtnDownRect());
  at("hours-up", form->edtfrmh, form->edtfrmh->BtnUpRect());
  at("minutes-down", form->edtfrmm, form->edtfrmm->BtnDownRect());
  centre("start", form->btnstart);
  // The summary's corners: it changes with every change of the task.
  at("summary-tl", form->lblShutinfo, {0, 0, 0, 0});
  at("summary-br", form->lblShutinfo,
     {form->lblShutinfo->Width() * 2, form->lblShutinfo->Height() * 2, 0, 0});
  return centres;
}
