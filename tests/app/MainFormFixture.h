#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainControllerHarness.h"
#include "app/TempFolder.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainMessageBox.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

// The main window on the headless window system, over the controller with
// its fakes, with the program's English.ini and a small second language.
struct MainFormFixture {
  // What the window asked of the program, in order.
  std::vector<std::string> calls;
  // Runs after "news" is recorded: the news a test puts behind the button.
  std::function<void()> onNews;

  // Processes: the running programs the pick lists show; none: they stay empty.
  explicit MainFormFixture(int Dpi = 96, const std::string& Locale = "fr_FR.utf8", bool Compositor = true,
                           IProcessTable* Processes = nullptr)
      : langs(std::make_unique<TLangFiles>(folder.Path())), h(Locale, langs.get()) {
    ws.SetDpi(Dpi);
    ws.SetCompositorActive(Compositor);
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    const std::string root = std::string(SLUMBRA_FIXTURES) + "/../../";
    folder.Write("Languages/English.ini", TempFolder::Read(root + "resources/Languages/English.ini"));
    folder.WriteUtf16("Languages/Pirate.ini",
                      "[Translation]\n"
                      "FrmSlumbraMain.btnstart.caption=Hoist sail\n"
                      "FrmSlumbraMain.RbShutdown.caption=Scuttle\n"
                      "FrmSlumbraMain.ckweekly.caption=Every week, arr\n"
                      "pmHelp=Parley\n"
                      "pmExit=Abandon ship\n"
                      "[Slumbra]\n"
                      "shutdown=scuttle\n"
                      "scheduleddialy=At %1:s every day ye PC will %0:s.\n");
    langs->ListLanguages();
    langs->LoadLanguage("English", h.config);
    TMainFormPorts ports;
    ports.OpenLink = [this](const std::string& Url) { calls.push_back("open " + Url); };
    ports.ShowAbout = [this] { calls.push_back("about"); };
    ports.ShowNews = [this] {
      calls.push_back("news");
      if (onNews) onNews();
    };
    ports.ShowSupport = [this] { calls.push_back("support"); };
    ports.SetLogonStart = [this](bool On) { calls.push_back(On ? "logon on" : "logon off"); };
    ports.LanguageApplied = [this](const std::string& Name) { calls.push_back("language " + Name); };
    ports.TrayShow = [this] { calls.push_back("show"); };
    ports.TrayRestart = [this] { calls.push_back("restart"); };
    ports.TrayShutdown = [this] { calls.push_back("shutdown"); };
    ports.TrayExit = [this] { calls.push_back("exit"); };
    ports.MessageBox = &box;
    ports.Processes = Processes;
    form = app.CreateForm<TFrmSlumbraMain>(*h.controller, h.config, *langs, ports);
  }
  ~MainFormFixture() {
    Pump();
    EventLoop::Main().ClearQuit();
  }
  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  void Show() {
    form->Show();
    Pump();
  }
  HeadlessWindow* Win() { return static_cast<HeadlessWindow*>(form->PlatformWindow()); }
  // A left click at the middle of a control, as the window system reports it.
  void Click(TControl* Control) {
    // Apart in time, so no two clicks make a double click.
    ws.AdvanceTime(1000);
    ws.ClickAt(Control->ClientToScreen({Control->Width() / 2, Control->Height() / 2}));
    Pump();
  }

  TempFolder folder;
  std::unique_ptr<TLangFiles> langs;
  ControllerHarness h;  // its texts are the window's language files
  TMainMessageBox box;
  HeadlessWindowSystem ws;
  TApplication app{ws};  // goes first, with the window
  TFrmSlumbraMain* form = nullptr;
};
