#include "UiFixture.h"

namespace {

// Keeps a reference to a control and drops it when told the control went.
class Holder : public TComponent {
 public:
  Holder(TComponent* owner, std::vector<std::string>* gone = nullptr) : TComponent(owner), gone_(gone) {}
  ~Holder() override {
    if (gone_) gone_->push_back(Name());
  }
  void Hold(TControl* c) {
    ref = c;
    if (c) c->FreeNotification(this);
  }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == ref) {
      ref = nullptr;
      ++cleared;
    }
  }
  TControl* ref = nullptr;
  int cleared = 0;

 private:
  std::vector<std::string>* gone_;
};

using ComponentTest = UiTest;

TEST_F(ComponentTest, FreedOwnedControlClearsEveryReference) {
  TForm* form = MakeForm();
  auto* panel = new TCustomControl(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 100);
  auto* a = new Probe(form, panel, "A", {0, 0, 10, 10}, &log);
  auto* inForm = new Holder(form);   // a sibling: told through the owner
  auto* outside = new Holder(&app);  // another form's component: asked for the notice
  inForm->Hold(a);
  outside->Hold(a);
  form->Show();
  a->SetTabStop(true);
  a->SetFocus();
  ASSERT_EQ(form->ActiveControl(), a);
  ws.MoveMouse({105, 105});
  ASSERT_EQ(form->MouseControl(), a);

  int before = form->ComponentCount();
  delete a;
  EXPECT_EQ(inForm->ref, nullptr);
  EXPECT_EQ(outside->ref, nullptr);
  EXPECT_EQ(inForm->cleared, 1);
  EXPECT_EQ(outside->cleared, 1);
  EXPECT_EQ(form->ComponentCount(), before - 1);
  EXPECT_EQ(panel->ControlCount(), 0);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->MouseControl(), nullptr);
  // The form still routes input after the loss.
  ws.ClickAt({150, 150});
  Pump();
}

TEST_F(ComponentTest, OwnerFreesInReverseCreationOrderAndParentFreesChildren) {
  std::vector<std::string> gone;
  auto* owner = new TComponent(nullptr);
  for (const char* n : {"h1", "h2", "h3"}) (new Holder(owner, &gone))->SetName(n);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0)->Name(), "h1");
  EXPECT_EQ(owner->FindComponent("H2"), owner->Components(1));
  EXPECT_THROW(owner->Components(3), EListError);
  EXPECT_THROW((new Holder(owner))->SetName("h1"), EInvalidOperation);
  delete owner;
  EXPECT_EQ(gone, (std::vector<std::string>{"h3", "h2", "h1"}));

  // A child owned by the application but placed on a form goes with the form.
  TForm* form = MakeForm();
  auto* child = new Probe(&app, form, "C", {0, 0, 5, 5}, &log);
  auto* watcher = new Holder(&app);
  watcher->Hold(child);
  int owned = app.ComponentCount();
  delete form;
  EXPECT_EQ(watcher->ref, nullptr);
  EXPECT_EQ(app.ComponentCount(), owned - 2);  // the form and the child
}

TEST_F(ComponentTest, ReleaseDeletesFromTheLoopOnce) {
  TForm* form = MakeForm();
  auto* watcher = new Holder(&app);
  auto* p = new Probe(form, form, "P", {0, 0, 5, 5}, &log);
  watcher->Hold(p);
  p->OnClick = [p](TObject*) {
    p->Release();
    p->Release();
  };
  form->Show();
  ws.ClickAt({102, 102});
  EXPECT_NE(watcher->ref, nullptr);  // still alive inside its own handler's event
  Pump();
  EXPECT_EQ(watcher->ref, nullptr);
  EXPECT_EQ(watcher->cleared, 1);
}

TEST_F(ComponentTest, LoadingStateEndsWithLoaded) {
  TComponent c(nullptr);
  c.BeginLoading();
  EXPECT_TRUE(c.ComponentState() & csLoading);
  c.Loaded();
  EXPECT_FALSE(c.ComponentState() & (csLoading | csReading));
}

}  // namespace

namespace {

// A value that knows how to copy itself from its own kind only.
struct Setting : TPersistent {
  int value = 0;
  void Assign(const TPersistent* source) override {
    if (auto* s = dynamic_cast<const Setting*>(source)) {
      value = s->value;
      return;
    }
    TPersistent::Assign(source);
  }
};

TEST(PersistentTest, AssignCopiesAFittingKindAndRefusesOthers) {
  Setting a, b;
  b.value = 7;
  a.Assign(&b);
  EXPECT_EQ(a.value, 7);
  TComponent c(nullptr);
  try {
    a.Assign(&c);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    std::string text = e.what();
    EXPECT_EQ(text.rfind("Cannot assign a TComponent to a ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), "Setting") << text;
  }
  EXPECT_THROW(a.Assign(nullptr), EConvertError);
}

}  // namespace
