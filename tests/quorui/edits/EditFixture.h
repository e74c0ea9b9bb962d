#pragma once

#include <sys/stat.h>

#include <string>

#include "ScreenshotFile.h"
#include "platform/gfx/ImageFiles.h"
#include "platform/ui/UiFixture.h"
#include "quorui/edits/QuorEdit.h"
#include "quorui/edits/QuorUpDown.h"

// A shown, active form on the headless desktop with the edits a test puts on it.
class EditTest : public UiTest {
 protected:
  EditTest() {
    ws.SetKeyRepeat({500, 2.5});  // first repeat after 400 ms, then every 435 ms
    form = MakeForm();
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 420, 260);
    form->Show();
    form->SetFocus();
  }
  template <class T>
  T* Add(int x, int y, int w = 160, int h = 25) {
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    c->SetTabStop(true);
    return c;
  }
  // Keys as the desktop delivers them: modifiers held around a key that may type.
  void Chord(std::initializer_list<uint32_t> mods, uint32_t key) {
    for (uint32_t m : mods) ws.PressKey(m);
    ws.TapKey(key);
    for (uint32_t m : mods) ws.ReleaseKey(m);
    Pump();
  }
  void Type(std::u32string_view text) {
    ws.Type(text);
    Pump();
  }
  // A click at a client point of a control.
  void ClickOn(TControl* c, int x, int y, MouseButton b = MouseButton::Left) {
    const TPoint p = c->ClientToScreen({x, y});
    ws.ClickAt(p, b);
    Pump();
  }
  static void Save(const TBitmap32& b, const std::string& name) {
    const std::string dir = std::string(SLUMBRA_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    WriteScreenshotFile(b, dir + "/" + name + ".png");
  }
  TForm* form = nullptr;
};
