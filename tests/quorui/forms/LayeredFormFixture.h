#pragma once

#include <gtest/gtest.h>

#include "TestSkins.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TestClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/GraphicControl.h"
#include "platform/window/headless/HeadlessWindow.h"
#include "platform/window/headless/HeadlessWindowSystem.h"
#include "quorui/forms/QuorDDForm.h"

// A plain control that fills itself and counts its paints.
class Swatch : public TGraphicControl {
 public:
  Swatch(TComponent* owner, TWinControl* parent, TRect bounds, TColor color) : TGraphicControl(owner) {
    SetParent(parent);
    SetBoundsRect(bounds);
    SetColor(color);
  }
  int paints = 0;

 protected:
  void Paint() override {
    ++paints;
    Canvas()->FillRect(ClientRect());
  }
};

// A 400 x 300 form at (100, 100) with a layered form component, on the
// headless window system; the monitor's work area is 1920 x 1040.
class LayeredFormTest : public ::testing::Test {
 protected:
  LayeredFormTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    Pump();
  }
  ~LayeredFormTest() override {
    Pump();
    EventLoop::Main().ClearQuit();  // closing the main form ends the loop
  }

  void Pump() {
    EventLoop::Main().ClearQuit();
    for (int i = 0; i < 50 && EventLoop::Main().HasPosted(); ++i) EventLoop::Main().ProcessEvents(0);
  }
  TQuorDDForm* Make(bool show = true) {
    form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(100, 100, 400, 300);
    dd = new TQuorDDForm(form);
    if (!show) return dd;
    dd->Loaded();
    form->Show();
    Pump();
    return dd;
  }
  // Gives the form the test skin; the caller frees it after the form.
  TQuorSkinManager* Skin() {
    TestSkinIndexes i;
    TQuorSkinManager* skins = MakeTestSkins(i);
    dd->SetSkinManager(skins);
    dd->SkinSet().SetForm(i.form);
    UseTestCaptionSkins(dd->SkinSet(), i);
    return skins;
  }
  HeadlessWindow* Win() { return static_cast<HeadlessWindow*>(form->PlatformWindow()); }
  // Runs the show or hide animation (and its alpha) to the end in 10 ms steps.
  int RunShowHide() {
    int frames = 0;
    while (dd->ShowHideAnimation().Running() && frames < 1000) {
      if (auto* a = dd->ShowHideAlphaAnimation(); a && a->Running()) a->ProcessTick(0.01f);
      dd->ShowHideAnimation().ProcessTick(0.01f);
      ++frames;
    }
    return frames;
  }

  TestClock clock{EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)};
  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* form = nullptr;
  TQuorDDForm* dd = nullptr;
};
