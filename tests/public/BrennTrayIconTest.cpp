/*
 * Drives a tray icon against a fake tray host and a clock that the tests move by hand, so double
 * clicks and animation need no real waiting. Setters on the icon end up as calls recorded by the
 * fake, and the tests inspect the message and record of those calls. In the other direction the
 * fake sends mouse input, host starts and stops and late refusals, which come back through the
 * icon's callbacks. Several tests show the icon and then clear the recorded calls, so that only
 * the later changes are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/TestClock.h"
#include "platform/system/tray/FakeTray.h"
#include "public/BrennTrayIcon.h"

namespace {

// Stands in for the balloon display. It keeps title and text of a shown balloon joined by a bar
// and accepts each one; End lets a test report how the balloon went away.
class FakeBalloons final : public BalloonService {
 public:
  bool Show(const TrayIconRecord& record) override {
    shown.push_back(record.balloonTitle + "|" + record.balloonText);
    return true;
  }
  void End(TrayInput::Kind kind) { OnBalloonEnded(kind); }
  std::vector<std::string> shown;
};

// One colour fills the whole bitmap, so a test can tell which image was sent from its first pixel
// alone.
TBitmap32 Solid(TColor32 colour) {
  TBitmap32 bitmap(16, 16);
  for (int i = 0; i < 16 * 16; ++i) bitmap.Bits()[i] = colour;
  return bitmap;
}

// The icon is declared after the tray it points to, so it is destroyed first and can still send
// its removal to a live tray.
struct TrayIconTest : ::testing::Test {
  TestClock clock{TDateTime(46000.5)};
  FakeTray tray;
  TBrennTrayIcon icon{nullptr, &tray};
  std::vector<std::string> events;

  // Logs mouse callbacks in order of arrival. Only tests that compare events call it; presses
  // carry their position, releases just the button, as in down0@10,20 and up0.
  void Record() {
    icon.OnClick = [this](TObject*) { events.push_back("click"); };
    icon.OnDblClick = [this](TObject*) { events.push_back("dblclick"); };
    icon.OnMouseDown = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
      events.push_back("down" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    icon.OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) {
      events.push_back("up" + std::to_string(b));
    };
  }
};

}  // namespace

TEST_F(TrayIconTest, SameHintTwiceMakesOneUpdate) {
  icon.SetVisible(true);
  tray.calls.clear();
  icon.SetHint("Shut down at 10:00");
  icon.SetHint("Shut down at 10:00");
  ASSERT_EQ(tray.calls.size(), 1u);
  EXPECT_EQ(tray.calls[0].message, TrayMessage::NIM_MODIFY);
  EXPECT_EQ(tray.calls[0].record.tip, "Shut down at 10:00");
  EXPECT_EQ(tray.calls[0].record.flags & (NIF_TIP | NIF_SHOWTIP), NIF_TIP | NIF_SHOWTIP);
  // An empty hint still sends an update, but with the tip flag cleared.
  icon.SetHint("");
  ASSERT_EQ(tray.calls.size(), 2u);
  EXPECT_EQ(tray.calls[1].record.flags & NIF_TIP, 0u);
}

// The limit is 127 UTF-16 units, not bytes: 127 letters of two bytes each pass whole although they
// take 254 bytes. With 126 letters before it, the emoji would need units 127 and 128 and is
// dropped; with 125 it fills units 126 and 127 and stays, and only the b after it is lost.
TEST_F(TrayIconTest, LongTipsAreCutToWholeCharacters) {
  // "é" is one UTF-16 unit in two bytes, "😀" a surrogate pair in four.
  struct Case {
    std::string hint;
    std::string tip;
  } cases[] = {
      {std::string(200, 'a'), std::string(127, 'a')},
      {std::string(127, 'a'), std::string(127, 'a')},
      {[] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\xC3\xA9";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
         return s;
       }()},
      // The pair would straddle unit 127: the emoji goes whole.
      {std::string(126, 'a') + "\xF0\x9F\x98\x80" + "b", std::string(126, 'a')},
      {std::string(125, 'a') + "\xF0\x9F\x98\x80" + "b", std::string(125, 'a') + "\xF0\x9F\x98\x80"},
  };
  icon.SetVisible(true);
  for (const Case& c : cases) {
    icon.SetHint(c.hint);
    // The property keeps the full text; only the tip handed to the tray is cut.
    EXPECT_EQ(icon.Hint(), c.hint);
    EXPECT_EQ(tray.calls.back().record.tip, c.tip) << c.hint.size();
  }
}

TEST_F(TrayIconTest, PressThenReleaseIsOneClickAndAReleaseAloneNone) {
  Record();
  tray.Send(TrayInput::ButtonUp);
  EXPECT_EQ(events, (std::vector<std::string>{"up0"}));
  events.clear();
  tray.Send(TrayInput::ButtonDown);
  tray.Send(TrayInput::ButtonUp);
  tray.Send(TrayInput::ButtonUp);
  // The click comes before the release that causes it, and it uses up the press: the second
  // release brings no further click.
  EXPECT_EQ(events, (std::vector<std::string>{"down0@10,20", "click", "up0", "up0"}));
  // A right press and release is no click.
  events.clear();
  clock.Advance(1000);
  tray.Send(TrayInput::ButtonDown, TrayButton::Right);
  tray.Send(TrayInput::ButtonUp, TrayButton::Right);
  EXPECT_EQ(events, (std::vector<std::string>{"down1@10,20", "up1"}));
}

// A second press counts as a double click up to and including 500 ms, with the same button and
// close to the first. A shift of 2 pixels passes, one of 20 does not.
TEST_F(TrayIconTest, TwoQuickPressesMakeADoubleClick) {
  Record();
  struct Case {
    uint64_t gapMs;
    int secondX;
    TrayButton secondButton;
    bool doubleClick;
  } cases[] = {
      {100, 10, TrayButton::Left, true},   {500, 12, TrayButton::Left, true},
      {501, 10, TrayButton::Left, false},  {100, 30, TrayButton::Left, false},
      {100, 10, TrayButton::Right, false},
  };
  for (const Case& c : cases) {
    // Moves well past the 500 ms limit, so the first press of this case cannot pair with the last
    // press of the one before.
    clock.Advance(5000);
    events.clear();
    tray.Send(TrayInput::ButtonDown);
    tray.Send(TrayInput::ButtonUp);
    clock.Advance(c.gapMs);
    tray.Send(TrayInput::ButtonDown, c.secondButton, c.secondX);
    tray.Send(TrayInput::ButtonUp, c.secondButton, c.secondX);
    int doubles = int(std::count(events.begin(), events.end(), "dblclick"));
    int clicks = int(std::count(events.begin(), events.end(), "click"));
    EXPECT_EQ(doubles, c.doubleClick ? 1 : 0) << c.gapMs << " " << c.secondX;
    // The double click takes the place of the second press, as the shell sends it.
    EXPECT_EQ(clicks, c.doubleClick || c.secondButton != TrayButton::Left ? 1 : 2) << c.gapMs;
  }
  // A third quick press starts over.
  clock.Advance(5000);
  events.clear();
  // Presses at 0, 100 and 200 ms give click, double click, click: the third does not pair with the
  // second, although it is just as close in time.
  for (int i = 0; i < 3; ++i) {
    tray.Send(TrayInput::ButtonDown);
    tray.Send(TrayInput::ButtonUp);
    clock.Advance(100);
  }
  EXPECT_EQ(std::count(events.begin(), events.end(), "dblclick"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 2);
}

TEST_F(TrayIconTest, RightReleaseOpensTheOwnersMenuAtThePointer) {
  struct Menu : TrayPopupMenu {
    std::vector<std::pair<int, int>> opened;
    void PopupAt(int x, int y) override { opened.push_back({x, y}); }
  } menu;
  tray.Send(TrayInput::ButtonUp, TrayButton::Right, 300, 700);  // no menu yet: nothing to open
  icon.SetPopupMenu(&menu);
  // The press alone must not open the menu; only the right button's release does, and the left
  // release after it adds nothing.
  tray.Send(TrayInput::ButtonDown, TrayButton::Right, 300, 700);
  EXPECT_TRUE(menu.opened.empty());
  tray.Send(TrayInput::ButtonUp, TrayButton::Right, 300, 700);
  tray.Send(TrayInput::ButtonUp, TrayButton::Left, 300, 700);
  EXPECT_EQ(menu.opened, (std::vector<std::pair<int, int>>{{300, 700}}));
}

TEST_F(TrayIconTest, HostRestartReaddsOnlyAVisibleIcon) {
  int changes = 0;
  icon.OnHostChange = [&](TObject*) { ++changes; };
  tray.Start();
  EXPECT_TRUE(tray.calls.empty());
  icon.SetVisible(true);
  tray.calls.clear();
  // The restarted host gets a removal first and then a fresh add, while the icon stays visible to
  // its owner.
  tray.Start();
  ASSERT_EQ(tray.calls.size(), 2u);
  EXPECT_EQ(tray.calls[0].message, TrayMessage::NIM_DELETE);
  EXPECT_EQ(tray.calls[1].message, TrayMessage::NIM_ADD);
  EXPECT_TRUE(icon.Visible());
  icon.SetVisible(false);
  tray.calls.clear();
  tray.Start();
  EXPECT_TRUE(tray.calls.empty());
  // The owner is told of all three starts, including the two where the icon was hidden and nothing
  // was sent.
  EXPECT_EQ(changes, 3);
}

TEST_F(TrayIconTest, FailedAddLeavesTheIconHidden) {
  tray.host = false;
  icon.SetVisible(true);
  EXPECT_FALSE(icon.Visible());
  // The add was attempted once; Visible stays false because the host did not take it.
  EXPECT_EQ(tray.Count(TrayMessage::NIM_ADD), 1);
  // Hidden, changes stay out of the shell.
  icon.SetHint("x");
  EXPECT_EQ(tray.Count(TrayMessage::NIM_MODIFY), 0);
  // Once a host is there the owner shows it again.
  tray.host = true;
  icon.SetVisible(true);
  EXPECT_TRUE(icon.Visible());
  tray.refuse = true;
  icon.SetVisible(false);
  EXPECT_TRUE(icon.Visible());  // a refused removal keeps it shown
}

// The owner hears of every turn that decides whether its window may hide
// behind the icon: no host when the icon is to be shown, a host appearing
// (where it shows the icon again), a late refusal; nothing while nothing changed.
TEST_F(TrayIconTest, TheOwnerIsToldWhenNoHostTakesTheIconAndWhenOneAppears) {
  std::vector<std::string> seen;  // host present, icon visible, at each notice
  icon.OnHostChange = [&](TObject*) {
    seen.push_back(std::string(icon.HostPresent() ? "host" : "none") + (icon.Visible() ? "+shown" : ""));
    // Shows the icon from inside the notice, so SetVisible has to cope with being called while the
    // icon is still reporting a change.
    if (icon.HostPresent() && !icon.Visible()) icon.SetVisible(true);  // as the owner docks
  };
  tray.host = false;
  icon.SetVisible(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"none"}));
  tray.Start();
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "host"}));
  EXPECT_TRUE(icon.Visible());
  // One add failed without a host, and the second came from the handler above when the host
  // appeared.
  EXPECT_EQ(tray.Count(TrayMessage::NIM_ADD), 2);

  seen.clear();
  tray.refuse = true;
  tray.RefuseAdded();  // refused after the add: not shown, and the owner's retry is refused too
  EXPECT_FALSE(icon.Visible());
  // The icon is already hidden when the notice arrives. The handler's retry fails as well but
  // raises no second notice, which would otherwise call the handler again and again.
  EXPECT_EQ(seen, (std::vector<std::string>{"host"}));
  tray.RefuseAdded();  // nothing shown, nothing to tell
  EXPECT_EQ(seen.size(), 1u);

  seen.clear();
  tray.refuse = false;
  icon.SetVisible(true);  // a host that is there takes it without a notice
  tray.Stop();
  // Losing the host does not change Visible: the icon still counts as shown, so the owner has to
  // look at HostPresent too.
  EXPECT_EQ(seen, (std::vector<std::string>{"none+shown"}));
}

TEST_F(TrayIconTest, IconDefaultsToTheProgramsAndFollowsTheList) {
  TBrennTrayIcon::SetDefaultIconImage(Solid(0xFF112233));
  icon.SetVisible(true);
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF112233u);
  icon.SetIcon(Solid(0xFF445566));
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF445566u);
  std::vector<TBitmap32> frames{Solid(0xFF000001), Solid(0xFF000002), Solid(0xFF000003)};
  // A list takes precedence over the single icon and starts at its first frame. Taking the list
  // away brings back the icon set before it, ending in 445566.
  icon.SetIcons(&frames);
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF000001u);
  icon.SetIconIndex(2);
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF000003u);
  icon.SetIcons(nullptr);
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF445566u);
  // Cleared while shown (as hiding the window to the tray does): the program's own again.
  icon.SetIcon(TBitmap32());
  ASSERT_FALSE(tray.calls.back().record.icon.Empty()) << "an empty place in the panel";
  EXPECT_EQ(tray.calls.back().record.icon.Bits()[0], 0xFF112233u);
  // The default image is shared by the whole class, so it is emptied again to keep it out of later
  // tests.
  TBrennTrayIcon::SetDefaultIconImage(TBitmap32());
}

TEST_F(TrayIconTest, AnimationCyclesTheListWhileVisible) {
  std::vector<TBitmap32> frames{Solid(0xFF000001), Solid(0xFF000002), Solid(0xFF000003)};
  int ticks = 0;
  icon.OnAnimate = [&](TObject*) { ++ticks; };
  icon.SetIcons(&frames);
  icon.SetAnimateInterval(200);
  icon.SetAnimate(true);
  // At 200 ms a running timer would have fired five times by now.
  clock.Advance(1000);
  EXPECT_EQ(ticks, 0);  // hidden: no timer
  icon.SetVisible(true);
  tray.calls.clear();
  clock.Advance(200 * 4);
  EXPECT_EQ(ticks, 4);
  std::vector<TColor32> shown;
  for (const auto& call : tray.calls) shown.push_back(call.record.icon.Bits()[0]);
  // The first frame was already on show before the calls were cleared, so the first tick moves to
  // the second. Four ticks give frames 2, 3, 1, 2, wrapping after the last.
  EXPECT_EQ(shown, (std::vector<TColor32>{0xFF000002, 0xFF000003, 0xFF000001, 0xFF000002}));
  icon.SetAnimate(false);
  clock.Advance(1000);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(icon.Icon().Bits()[0], 0xFF000002u);  // the frame it stopped on stays
}

TEST_F(TrayIconTest, BalloonShowsOnceAndEndsThroughTheService) {
  FakeBalloons balloons;
  tray.SetBalloons(&balloons);
  int clicked = 0;
  icon.OnBalloonClick = [&](TObject*) { ++clicked; };
  icon.SetVisible(true);
  icon.SetBalloonHint(std::string(300, 'b'));
  icon.SetBalloonTitle(std::string(70, 't'));
  // Setting the texts shows nothing; only ShowBalloonHint does.
  EXPECT_TRUE(balloons.shown.empty());
  icon.ShowBalloonHint();
  ASSERT_EQ(balloons.shown.size(), 1u);
  // The title is cut to 63 characters and the text to 255, from the 70 and 300 that were set.
  EXPECT_EQ(balloons.shown[0], std::string(63, 't') + "|" + std::string(255, 'b'));
  EXPECT_EQ(tray.calls.back().record.balloonFlags & 0x80, 0x80u);
  icon.SetHint("other");  // a later change does not repeat the balloon
  EXPECT_EQ(balloons.shown.size(), 1u);
  // While the balloon is up, later updates still carry its flag, yet the service is not asked to
  // show it again. Once the balloon has ended, the next update drops the flag.
  EXPECT_NE(tray.calls.back().record.flags & NIF_INFO, 0u);
  balloons.End(TrayInput::BalloonClicked);
  balloons.End(TrayInput::BalloonTimedOut);
  // Only the click reaches OnBalloonClick; the timeout reported after it does not count as one.
  EXPECT_EQ(clicked, 1);
  icon.SetHint("third");
  EXPECT_EQ(tray.calls.back().record.flags & NIF_INFO, 0u);
  icon.ShowBalloonHint();
  EXPECT_EQ(balloons.shown.size(), 2u);
}

TEST_F(TrayIconTest, DestructionRemovesAShownIcon) {
  FakeTray other;
  {
    TBrennTrayIcon shown(nullptr, &other);
    shown.SetVisible(true);
  }
  EXPECT_EQ(other.Count(TrayMessage::NIM_DELETE), 1);
  { TBrennTrayIcon hidden(nullptr, &other); }
  // The count is still 1: an icon that was never shown sends no removal.
  EXPECT_EQ(other.Count(TrayMessage::NIM_DELETE), 1);
  // The destroyed icon has also taken its input callback off the tray, which would otherwise call
  // into a dead object.
  EXPECT_FALSE(other.OnInput);
}
