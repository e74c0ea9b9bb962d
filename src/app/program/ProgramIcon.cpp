#include "app/program/ProgramIcon.h"

#include <string>

#include "quorui/core/QuorSVG.h"
#include "quorui/core/QuorSkinResources.h"

TBitmap32 ProgramIcon(int Side) {
  // The badge of the dark skin: its blue square stands out on light and dark panels alike.
  TQuorSVG svg(nullptr);
  if (!svg.LoadDocument(std::string(EmbeddedSkinFile("logo-dark.svg"))) || !svg.RenderAt(Side, Side))
    return TBitmap32();
  TBitmap32 icon = svg.SvgBmp();
  // The pixels for this size only: nothing is to draw the SVG text again.
  icon.SvgSource.clear();
  return icon;
}

std::vector<TBitmap32> ProgramIconSizes() {
  std::vector<TBitmap32> out;
  for (int side : {16, 22, 24, 32, 48, 64, 128}) {
    TBitmap32 icon = ProgramIcon(side);
    if (!icon.Empty()) out.push_back(std::move(icon));
  }
  return out;
}
