#pragma once

#include <string>
#include <vector>

#include "quorui/menus/QuorPopupMenu.h"

// Layout faults of what the program opens over its windows, one line each,
// as the layout tests collect them.

inline bool Inside(const TRect& In, const TRect& Out) {
  return In.Left >= Out.Left && In.Top >= Out.Top && In.Right <= Out.Right && In.Bottom <= Out.Bottom;
}

inline std::string Str(const TRect& r) {
  return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height()) + "]";
}

// The faults of one open menu level: a caption wider or taller than its
// place, a place outside its row, a row outside the level or over another,
// the level outside the work area.
inline void CheckLevel(TQuorPopupMenu* Menu, int Level, TQuorMenuItems* Items, const TRect& WorkArea,
                       std::vector<std::string>& Faults) {
  const TQuorPopupMenu::LevelState& l = Menu->Level(Level);
  const TRect box{0, 0, l.Width, l.Height};
  std::vector<const TQuorMenuItem*> shown;
  for (int i = 0; i < Items->Count(); ++i) {
    const TQuorMenuItem* it = Items->GetItem(i);
    if (!it->Visible || it->ItemRect.Width() <= 0) continue;
    shown.push_back(it);
    const std::string who = "level " + std::to_string(Level) + " \"" + it->Caption() + "\"";
    if (!Inside(it->ItemRect, box)) Faults.push_back(who + " row " + Str(it->ItemRect) + " leaves its level");
    if (it->IsLine()) continue;
    if (!Inside(it->CaptionRect, it->ItemRect))
      Faults.push_back(who + " caption " + Str(it->CaptionRect) + " leaves its row " + Str(it->ItemRect));
    if (it->ts.cx > it->CaptionRect.Width() || it->ts.cy > it->CaptionRect.Height())
      Faults.push_back(who + " needs " + std::to_string(it->ts.cx) + "x" + std::to_string(it->ts.cy) +
                       " in " + Str(it->CaptionRect));
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TRect both;
      if (IntersectRect(both, shown[i]->ItemRect, shown[j]->ItemRect))
        Faults.push_back("\"" + shown[i]->Caption() + "\" overlaps \"" + shown[j]->Caption() + "\"");
    }
  TQuorMenuForm* f = Menu->LevelForm(Level);
  const TRect placed{f->Left(), f->Top(), f->Left() + f->Width(), f->Top() + f->Height()};
  if (!Inside(placed, WorkArea))
    Faults.push_back("level " + std::to_string(Level) + " " + Str(placed) + " leaves the work area");
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& s : lines) out += "\n  " + s;
  return out;
}
