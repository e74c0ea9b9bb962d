#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/combos/QuorComboBox.h"
#include "quorui/combos/QuorComboList.h"
#include "quorui/scroll/QuorScrollBar.h"

// A form at (100, 100) with a combo box at (20, 20) on the headless desktop,
// its window's side of the pop-up protocol, and a log of the combo's events.
class ComboTest : public UiTest {
 protected:
  void SetUp() override {
    form = MakeForm();
    window = new FakeFormComponent(form);
    combo = new TQuorComboBox(form);
    combo->SetParent(form);
    combo->SetDDForm(window);
    combo->SetBounds(20, 20, 150, 25);
    combo->SetStyle(CbsDropDownList);
    combo->OnDropFormClose = [this](TObject*) { events.push_back("closed"); };
    combo->OnItemClick = [this](TObject*, TQuorCboxItem* i) { events.push_back("click " + i->Caption()); };
    combo->OnItemCheck = [this](TObject*, TQuorCboxItem* i) { events.push_back("check " + i->Caption()); };
    combo->OnItemCheckChanged = [this](TObject*, TQuorCboxItem* i) {
      events.push_back(std::string(i->Checked() ? "on " : "off ") + i->Caption());
    };
  }
  void AddItems(int n) {
    for (int i = 0; i < n; ++i) combo->Items().Add("Item " + std::to_string(i));
  }
  void ShowForm() {
    form->Show();
    Pump();
  }
  // A point of the combo on the screen.
  TPoint OnCombo(int x, int y) { return combo->ClientToScreen({x, y}); }
  // The middle of a row of the open list, on the screen.
  TPoint OnRow(TQuorCboxItem* item) {
    TQuorComboListForm* l = combo->ListForm();
    const TRect& r = item->ItemRect;
    return {l->Left() + (r.Left + r.Right) / 2, l->Top() + (r.Top + r.Bottom) / 2};
  }
  TPoint OnCheck(TQuorCboxItem* item) {
    TQuorComboListForm* l = combo->ListForm();
    const TRect& r = item->CheckRect;
    return {l->Left() + (r.Left + r.Right) / 2, l->Top() + (r.Top + r.Bottom) / 2};
  }
  void Click(TPoint p) {
    ws.ClickAt(p);
    Pump();
  }
  void Key(uint32_t sym) {
    ws.TapKey(sym);
    Pump();
  }
  // Rows drawn in the list, top to bottom.
  std::vector<std::string> DrawnRows() {
    std::vector<std::string> out;
    std::vector<std::pair<int, std::string>> rows;
    for (int i = 0; i < combo->Count(); ++i) {
      TQuorCboxItem* it = combo->Items().GetItem(i);
      if (it->ItemRect.Top >= 0) rows.push_back({it->ItemRect.Top, it->Caption()});
    }
    std::sort(rows.begin(), rows.end());
    for (auto& r : rows) out.push_back(r.second);
    return out;
  }

  TForm* form = nullptr;
  FakeFormComponent* window = nullptr;
  TQuorComboBox* combo = nullptr;
  std::vector<std::string> events;
};
