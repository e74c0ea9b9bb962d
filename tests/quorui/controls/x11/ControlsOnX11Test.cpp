/*
 * Shows a translucent form of buttons, check boxes, radio items, a label and an animated image on
 * a private X server with a compositor, and saves a shot at scales 1, 1.5 and 2. ControlsForm
 * builds the form and counts the draws of each control by name, and the test waits on these counts
 * before it takes a shot. At scale 1 it also sends a real click to the unchecked check box, which
 * must give one change event and no redraw of another control.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <cstdio>

#include "GifFiles.h"
#include "platform/runtime/EventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/controls/QuorCheckBox.h"
#include "quorui/controls/QuorImage.h"
#include "quorui/controls/QuorLabel.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/draw/QuorUITextEffect.h"

namespace {

// A translucent form holding each control in several states, at factor f.
struct ControlsForm {
  TForm* form;
  // The controls get pointers to window and effect, and window gets one to colours, so the test
  // deletes form while the ControlsForm holding these members still exists.
  TQuorColorManager colours;
  TQuorUITextEffect effect;
  FakeFormComponent window{nullptr};
  std::map<std::string, TQuorUIGraphicControl*> byName;
  std::map<std::string, int> paints;

  ControlsForm(TApplication& app, double f) {
    // Rounds a design size to the nearest pixel at scale f: a button 75 wide becomes int(112.5 +
    // 0.5) = 113 at 1.5. This works for sizes from zero up, since the cast cuts towards zero.
    auto S = [f](int v) { return int(v * f + 0.5); };
    window.SetColorManaer(&colours);
    window.Dfactor = f;
    form = PlainForm(app, 40, 40, S(340), S(150));
    form->SetAlphaBlend(true);
    form->SetAlphaBlendValue(235);
    effect.SetPathcolor(clNavy);
    effect.SetBackMode(BmGradual);
    auto place = [&](TQuorUIGraphicControl* c, const std::string& name, int x, int y, int w, int h) {
      c->SetDDForm(&window);
      c->SetDfactor(f);
      TFont font = c->Font();
      // Negated after scaling because S rounds correctly only from zero up: 11 at 1.5 gives 17 and
      // so -17, while S(-11) would give -16.
      font.Height = -S(11);
      c->SetFont(font);
      c->SetParent(form);
      c->SetBounds(S(x), S(y), S(w), S(h));
      // The name is captured by value, since the parameter may refer to a temporary string of the
      // place call. The captured this means that a ControlsForm must stay where it was built.
      c->OnBeforeDraw = [this, name](TObject*, TBitmap32*, const TRect&) { ++paints[name]; };
      byName[name] = c;
    };
    const char* names[] = {"Normal", "Hot", "Pressed", "Disabled"};
    for (int i = 0; i < 4; ++i) {
      auto* b = new TQuorButton(form);
      b->SetCaption(names[i]);
      place(b, std::string("button-") + names[i], 10 + i * 80, 10, 75, 26);
      // The states are set directly instead of by the pointer, so that all four can be seen in one
      // shot; button 0 stays as created.
      if (i == 1) b->SetIsMouseOver(true);
      if (i == 2) b->SetIsMouseDown(true);
      if (i == 3) b->SetEnabled(false);
    }
    auto* check = new TQuorCheckBox(form);
    check->SetCaption("Close applications");
    place(check, "check", 10, 50, 160, 20);
    auto* checked = new TQuorCheckBox(form);
    checked->SetCaption("Checked");
    checked->SetChecked(true);
    place(checked, "checked", 180, 50, 140, 20);
    for (int i = 0; i < 2; ++i) {
      auto* r = new TQuorCheckBox(form);
      r->SetRadioItem(true);
      r->SetGroupIndex(1);
      r->SetCaption(i ? "Restart" : "Shut down");
      r->SetChecked(i == 0);
      place(r, i ? "radio-restart" : "radio-shutdown", 10 + i * 170, 75, 160, 20);
    }
    auto* label = new TQuorLabel(form);
    label->SetCaption("Text effect label");
    label->SetTxtEffect(&effect);
    place(label, "label", 10, 100, 200, 30);
    // An animated GIF: three 8 x 8 frames, a transparent diagonal.
    const std::string path = std::string(SLUMBRA_BINARY_DIR) + "/controls-x11.gif";
    // The file has to be written before SetGraphicFile below is given its path.
    WriteDiagonalGif(path, 20);
    auto* image = new TQuorImage(form);
    image->SetStretch(true);
    place(image, "image", 230, 100, 40, 40);
    image->SetGraphicFile(path);
    image->SetGifAnimated(true);
    auto* round = new TQuorButton(form);
    round->SetRoundValue(360);
    round->SetCaption("Go");
    place(round, "round", 280, 100, 40, 40);
  }
};

TEST(ControlsOnX11, StatesAtThreeScalesAndARealClickOnACheckBox) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kCompositor); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  {
    TApplication app(*ws);
    for (double f : {1.0, 1.5, 2.0}) {
      ControlsForm cf(app, f);
      cf.form->Show();
      // Indexing paints adds a zero for a name not drawn yet, so the condition can be asked before
      // the first paint.
      ASSERT_TRUE(LoopUntil([&] { return cf.paints["label"] > 0 && cf.paints["round"] > 0; }));
      const uint64_t xid = X11WindowHandle(*cf.form->PlatformWindow());
      SaveShot(server.ShownWindow(xid, cf.form->Width(), cf.form->Height()),
               "controls-x11-" + std::to_string(int(f * 100)));

      if (f == 1.0) {
        auto* check = static_cast<TQuorCheckBox*>(cf.byName["check"]);
        int changes = 0;
        check->OnChange = [&](TObject*) { ++changes; };
        // The animation holds still while the click's repaint is counted.
        static_cast<TQuorImage*>(cf.byName["image"])->SetGifAnimated(false);
        LoopUntilQuiet([&] { return cf.paints; });  // a frame asked for before the stop comes first
        const std::map<std::string, int> before = cf.paints;
        // At scale 1 the check box is 160 x 20, so (10, 10) is near its left end at half height.
        const TPoint p = check->ClientToScreen({10, 10});
        server.Click(p.X, p.Y);
        ASSERT_TRUE(LoopUntil([&] { return changes == 1 && cf.paints["check"] > before.at("check"); }));
        LoopUntilQuiet([&] { return cf.paints; });  // a wrong repaint of another control shows
        EXPECT_TRUE(check->Checked());
        EXPECT_EQ(changes, 1);
        // A control missing from the earlier copy makes before.at throw, so a first draw that
        // comes only after the click fails the test too.
        for (const auto& [name, count] : cf.paints) {
          if (name != "check") {
            EXPECT_EQ(count, before.at(name)) << name << " was repainted";
          }
        }
        SaveShot(server.ReadWindow(xid, cf.form->Width(), cf.form->Height()), "controls-x11-clicked");
      }
      cf.form->Hide();
      delete cf.form;
    }
  }
  // Released after the block because app was built on *ws and must be gone first; server is
  // declared before both and so outlives them.
  ws.reset();
}

}  // namespace
