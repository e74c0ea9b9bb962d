/*
 * Builds a small skin manager from SVG text so that tests can paint frames and caption buttons
 * without skin files. MakeTestSkins adds the pictures and records their indexes, and
 * UseTestCaptionSkins then copies the caption's indexes into a form's skin set, so it needs a set
 * that has been filled first. The caller owns the manager and hands it back to FreeTestSkins.
 */
#include "TestSkins.h"

#include <string>

#include "quorui/core/QuorFormSettings.h"
#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

namespace {
// 120 x 120: 8 pixels of shadow in rings, a 1-pixel border, a 32-pixel caption.
const char* kFormSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">
<rect x="0" y="0" width="120" height="120" rx="10" fill="#000" fill-opacity="0.04"/>
<rect x="2" y="2" width="116" height="116" rx="8" fill="#000" fill-opacity="0.06"/>
<rect x="4" y="4" width="112" height="112" rx="6" fill="#000" fill-opacity="0.08"/>
<rect x="6" y="6" width="108" height="108" rx="4" fill="#000" fill-opacity="0.12"/>
<rect x="8" y="8" width="104" height="104" fill="#f4f6fa" stroke="#2b4f81" stroke-width="1"/>
<rect x="8.5" y="8.5" width="103" height="32" fill="#2b5797"/>
</svg>)";

// Draws four states side by side, 4 x 46 = 184 pixels wide; state 2 starts at x = 92. The last
// state shares the first one's background and differs in its ink.
std::string Button(const char* glyph, const char* hover) {
  std::string s = R"(<svg xmlns="http://www.w3.org/2000/svg" width="184" height="30">)";
  const char* backs[4] = {"#2b5797", hover, "#1b3767", "#2b5797"};
  const char* inks[4] = {"#ffffff", "#ffffff", "#ffffff", "#8899bb"};
  for (int i = 0; i < 4; ++i) {
    std::string x = std::to_string(i * 46);
    s += "<rect x=\"" + x + "\" y=\"0\" width=\"46\" height=\"30\" fill=\"" + backs[i] + "\"/>";
    // The glyph is written in the coordinates of one cell and takes its stroke from this group, so
    // it must not set its own.
    s += "<g transform=\"translate(" + x + ",0)\" stroke=\"" + inks[i] +
         "\" stroke-width=\"1.2\" fill=\"none\">" + glyph + "</g>";
  }
  return s + "</svg>";
}

const char* kLogoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">
<circle cx="12" cy="12" r="9" fill="#ffd24a"/><path d="M12 5 A7 7 0 1 0 19 12 A5 5 0 1 1 12 5" fill="#2b5797"/>
</svg>)";

// The size is that of one state, not of the whole strip: a 184-pixel button strip is added as 46 x
// 30 with 4 states.
TQuorSkinItem* Add(TQuorSkinManager& m, const std::string& svg, unsigned w, unsigned h, unsigned states) {
  TQuorSkinItem* item = m.Skins()->Add();
  item->DefWidth = w;
  item->DefHeight = h;
  item->StateCount = uint8_t(states);
  item->SvgData.AddSvg(svg);
  return item;
}
}  // namespace

TQuorSkinManager* MakeTestSkins(TestSkinIndexes& set) {
  auto* m = new TQuorSkinManager;
  TQuorSkinItem* form = Add(*m, kFormSvg, 120, 120, 1);
  // 50 lies below the drawn caption, which ends at 40.5, and 20 lies beyond the outer corner
  // radius of 10.
  form->Split = TQuorUIRect(20, 50, 100, 100);
  form->Shadow = TQuorUIRect(8, 8, 8, 8);
  set.form = form->Index();
  set.close = Add(*m, Button("<path d=\"M18 10 L28 20 M28 10 L18 20\"/>", "#e81123"), 46, 30, 4)->Index();
  set.min = Add(*m, Button("<path d=\"M18 15.5 L28 15.5\"/>", "#3b67a7"), 46, 30, 4)->Index();
  set.max = Add(*m, Button("<rect x=\"18.5\" y=\"10.5\" width=\"9\" height=\"9\"/>", "#3b67a7"), 46, 30, 4)
                ->Index();
  set.menu = Add(*m, Button("<path d=\"M18 11 L28 11 M18 15 L28 15 M18 19 L28 19\"/>", "#3b67a7"), 46, 30, 4)
                 ->Index();
  set.logo = Add(*m, kLogoSvg, 24, 24, 1)->Index();
  return m;
}

void FreeTestSkins(TQuorSkinManager* skins) {
  delete skins;
}

void UseTestCaptionSkins(TQuorFormSkinSet& skinSet, const TestSkinIndexes& set) {
  skinSet.SetBtnClose(set.close);
  skinSet.SetBtnMin(set.min);
  skinSet.SetBtnMax(set.max);
  // Restore shares the maximise picture, so pixels alone cannot tell these two buttons apart.
  skinSet.SetBtnRestore(set.max);
  skinSet.SetBtnMenu(set.menu);
  skinSet.SetLogo(set.logo);
}
