/*
 * Turns a single dark-or-light flag into the colours of the main window. ApplyMainColorSet writes
 * them into the colour manager group by group, taking each from a pair that holds the values of
 * both sets side by side. MainHookColors returns a few more values to its caller instead of
 * storing them, so a change of set needs both functions called with the same flag. BadgeBox is
 * independent of the colours and works out a small square on a button from the button's bounds and
 * the DPI factor. Nothing is remembered between calls.
 */
#include "app/mainwindow/MainFormColors.h"

#include "platform/base/Rounding.h"
#include "quorui/core/QuorColorManager.h"

namespace {

// One value of each set: dark first, light second.
struct TPair {
  TColor Dark, Light;
  TColor Of(bool dark) const { return dark ? Dark : Light; }
};

}  // namespace

void ApplyMainColorSet(TQuorColorManager& C, bool Dark) {
  // The dark value comes first in every call below. Both have the same type, so swapped arguments
  // would still compile. As usual for TColor the bytes run blue, green, red: 0x30231F is red 1F,
  // green 23, blue 30.
  auto v = [Dark](TColor dark, TColor light) { return TPair{dark, light}.Of(Dark); };

  TQuorFormColor& form = *C.Form();
  // One ground for the window, its drop-downs, hints, menus and messages, so that they look like
  // one surface.
  const TColor back = v(0x30231F, 0xFFFFFF);
  form.SetDrop(back);
  form.SetHint(back);
  form.SetMain(back);
  form.SetMenu(back);
  form.SetMsg(back);

  TQuorBaseBorderColor& border = *C.Border();
  border.SetActive(v(0x7F5742, 0xE8B383));
  border.SetDisable(v(0x504541, 0xEDEDED));
  border.SetNormal(v(0x63463D, 0xD9D9D9));

  TQuorBtnColor& btn = *C.Btn();
  btn.SetNormal(v(0x30231F, 0xF8F8F8));
  btn.SetOver(v(0x4F3C30, 0xFDF0E6));
  btn.SetDown(v(0x4F3C30, 0xFDF0E6));
  // Disabled things are dimmer than enabled ones in both sets: on the dark
  // body a light grey would stand out more than what can be used.
  btn.SetDisable(v(0x352A25, 0xF3F3F3));

  TQuorItemColor& item = *C.Item();
  TQuorTriangleColor& tri = *C.Triangle();
  const TColor down = v(0x4F3C30, 0xFFE8CC);
  const TColor normal = v(0x30231F, clNone), over = v(0x4F3C30, 0xF2EDE1);
  // Items and triangles share their other colours but not this one in the dark set. A disabled
  // item takes the colour of the body and so disappears into it, while the triangle is a mark that
  // must still be seen there.
  item.SetDisable(v(0x30231F, 0xC0C0C0));
  tri.SetDisable(v(0x606060, 0xC0C0C0));
  item.SetDown(down);
  item.SetFocus(down);
  item.SetSelect(down);
  tri.SetDown(down);
  item.SetNormal(normal);
  tri.SetNormal(normal);
  item.SetOver(over);
  tri.SetOver(over);

  TQuorCheckColor& check = *C.Check();
  check.SetNormal(v(0x3C2C27, clNone));
  check.SetOver(v(0x4F3C30, 0xF2EDE1));
  check.SetDown(v(0x4F3C30, 0xFFE8CC));

  TQuorMenuBarColor& bar = *C.MenuBar();
  const TColor barColor = v(0x4F3C30, 0xF8F1EC);
  bar.SetDown(barColor);
  bar.SetOver(barColor);
  bar.SetSelect(barColor);

  C.Caption()->SetActive(v(0x3D2E24, 0xA77B44));
  C.Caption()->SetNormal(v(0x3D2E24, 0xA77B44));

  TQuorFontColor& font = *C.Font();
  // Dimmer than the enabled texts, yet readable (4.5 : 1 on the dark body).
  const TColor fontDisable = v(0x909090, 0x6D6D6D), text = v(0xFFFFFF, 0x383838);
  font.Btn()->SetDisable(fontDisable);
  font.Common()->SetDisable(fontDisable);
  font.Edit()->SetDisable(fontDisable);
  font.Item()->SetDisable(fontDisable);
  font.Menu()->SetDisable(fontDisable);
  TQuorBtnFontColor& fb = *font.Btn();
  fb.SetDown(text);
  fb.SetFocus(text);
  fb.SetNormal(text);
  fb.SetSelect(text);
  fb.SetOver(text);
  font.Common()->SetDown(text);
  font.Common()->SetNormal(text);
  font.Common()->SetOver(text);
  font.Edit()->SetPass(text);
  TQuorItemFontColor& fi = *font.Item();
  fi.SetDown(text);
  fi.SetFocus(text);
  fi.SetNormal(text);
  fi.SetOver(text);
  fi.SetSelect(text);
  const TColor link = v(0xFFFFFF, 0xF0CAA6);
  font.Edit()->SetDown(link);
  font.Edit()->SetLink(link);
  font.Edit()->SetOver(link);
  // The same white in both sets, so it is not picked by the flag.
  font.Edit()->SetSelect(0xFFFFFF);
  const TColor menu = v(0xD9D9D9, 0x383838);
  font.Menu()->SetDown(menu);
  font.Menu()->SetNormal(menu);
  font.Menu()->SetOver(menu);
  font.Menu()->SetSelect(menu);
  font.Caption()->SetActive(v(0xD9D9D9, 0xFFFFFF));
  font.Caption()->SetNormal(v(0xD9D9D9, 0xFFFFFF));

  C.Select()->SetEdit(v(0xEDA11E, 0xEBB788));
  C.Select()->SetListBox(v(0x3C2C27, 0xF0CAA6));
  C.Line()->SetInput(v(0xFFFFFF, 0x000000));
  C.Line()->SetMenuSplit(v(0x63463D, 0xC0C0C0));
}

TMainHookColors MainHookColors(bool Dark) {
  // The values fill the structure by position, so their order must follow that of its fields, in
  // both returns.
  if (Dark) return {0xC3C3C3, 0xC3C3C3, 0xAAAAAA, 0x63463D, 21};
  return {0x383838, 0x383838, 0xE2E0DF, 0xD9D9D9, -1};
}

// For a button at left 100, top 10, right 130, bottom 40 and a factor of 1.5, the lengths 1, 4 and
// 8 become 2, 6 and 12. That gives right 128 and top 16, and so the box 116, 16, 128, 28.
TRect BadgeBox(const TRect& Button, double Factor) {
  const auto s = [Factor](int v) { return int(Round(v * Factor)); };
  const int right = Button.Right - s(1), top = Button.Top + s(4);
  // Width and height use the same rounded length, so the box stays square at every factor.
  return {right - s(8), top, right, top + s(8)};
}
