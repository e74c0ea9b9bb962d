#pragma once

#include "platform/ui/UiFixture.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/menus/QuorPopupMenu.h"

// The window a menu opens over, counting the registrations of its pop-ups.
class MenuFormComponent : public FakeFormComponent {
 public:
  using FakeFormComponent::FakeFormComponent;
  int shows = 0, closes = 0;
  void MenuShow(HWND h) override {
    ++shows;
    FakeFormComponent::MenuShow(h);
  }
  void MenuClose(HWND h) override {
    ++closes;
    FakeFormComponent::MenuClose(h);
  }
};

// A menu on a headless desktop of one 1920 x 1080 monitor whose work area
// ends at 1040, owned by an active form.
class PopupMenuTest : public UiTest {
 protected:
  PopupMenuTest() {
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    owner = MakeForm("Owner");
    owner->SetBorderStyle(bsNone);
    owner->Show();
    owner->SetFocus();
    host = new MenuFormComponent(owner);
    host->SetUseSvgRes(false);
    menu = new TQuorPopupMenu(owner);
    menu->SetDDForm(host);
  }
  ~PopupMenuTest() override {
    menu->OnMenuClose = nullptr;
    menu->CloseMenu(false);
  }
  // Items named by their captions; "A>x,y" gives A the children x and y.
  void AddItems(TQuorMenuItem* parent, std::initializer_list<const char*> captions) {
    for (const char* c : captions) {
      TQuorMenuItem* it = parent ? parent->AddItem() : menu->AddItem();
      it->SetCaption(c);
      it->Name = c;
      it->OnClick = [this](TObject* s) { clicks.push_back(static_cast<TQuorMenuItem*>(s)->Name); };
    }
  }
  TQuorMenuItem* Item(const char* name) { return menu->MenuItems()->GetItemByName(name); }
  // The screen point in the middle of an item of an open level.
  TPoint At(int level, TQuorMenuItem* it) {
    TQuorMenuForm* f = menu->LevelForm(level);
    return {f->Left() + (it->ItemRect.Left + it->ItemRect.Right) / 2,
            f->Top() + (it->ItemRect.Top + it->ItemRect.Bottom) / 2};
  }
  HeadlessWindow* LevelWin(int level) {
    return static_cast<HeadlessWindow*>(menu->LevelForm(level)->PlatformWindow());
  }

  MenuFormComponent* host = nullptr;
  TForm* owner = nullptr;
  TQuorPopupMenu* menu = nullptr;
  std::vector<std::string> clicks;
};
