#include <functional>
#include <memory>

#include "UiFixture.h"
#include "platform/ui/DeferredRelease.h"

namespace {

// A form that counts its own end.
class CountedForm : public TForm {
 public:
  CountedForm(TComponent* owner, int* gone) : TForm(owner), gone_(gone) {}
  ~CountedForm() override { ++*gone_; }

 private:
  int* gone_;
};

// A form that, as it goes, hands a form of its own to the loop (as a menu
// does with its closed levels).
class HandingForm : public TForm {
 public:
  HandingForm(TComponent* owner, std::unique_ptr<TForm> kept) : TForm(owner), kept_(std::move(kept)) {}
  ~HandingForm() override { DeferDelete(std::move(kept_)); }

 private:
  std::unique_ptr<TForm> kept_;
};

// Forms whose deletion waits for the loop when the program ends: the
// application goes, then its window system, and only then does the loop run
// again (as at the end of a program or of a test). Each form must go with the
// application, while its window system is still there, and only once.
TEST(DeferredReleaseTest, FormsWaitingForTheLoopGoWithTheApplicationBeforeTheirWindowSystem) {
  struct Case {
    const char* what;
    bool ownedByApplication;
    std::function<void(TApplication&, std::unique_ptr<CountedForm>)> handOver;
  } cases[] = {
      {"handed to DeferDelete", false,
       [](TApplication&, std::unique_ptr<CountedForm> f) { DeferDelete(std::move(f)); }},
      {"released, on its own", false,
       [](TApplication&, std::unique_ptr<CountedForm> f) { f.release()->Release(); }},
      {"released, owned by the application", true,
       [](TApplication&, std::unique_ptr<CountedForm> f) { f.release()->Release(); }},
      {"handed to the loop by a form of the application as it goes", false,
       [](TApplication& app, std::unique_ptr<CountedForm> f) { app.CreateForm<HandingForm>(std::move(f)); }},
  };
  for (const Case& c : cases) {
    ResetLoop();
    auto ws = std::make_unique<HeadlessWindowSystem>();
    ws->SetMonitors({{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, true}});
    auto app = std::make_unique<TApplication>(*ws);
    int gone = 0;
    auto form = std::make_unique<CountedForm>(c.ownedByApplication ? app.get() : nullptr, &gone);
    form->SetBounds(10, 10, 100, 80);
    form->Show();
    ASSERT_EQ(ws->StackingOrder().size(), 1u) << c.what;
    c.handOver(*app, std::move(form));
    EXPECT_EQ(gone, 0) << c.what << ": freed only from the loop";

    app.reset();
    EXPECT_EQ(gone, 1) << c.what << ": freed as the application ended";
    EXPECT_TRUE(ws->StackingOrder().empty()) << c.what;
    ws.reset();
    ResetLoop();  // nothing left to free against the gone window system
    EXPECT_EQ(gone, 1) << c.what;
  }
}

}  // namespace
