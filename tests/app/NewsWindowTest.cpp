#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainControllerHarness.h"
#include "app/MainFormFixture.h"
#include "app/mainwindow/MainFormColors.h"
#include "app/online/NewsFeed.h"
#include "app/online/Newsletter.h"
#include "platform/net/ServiceClient.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/web/FakeWebView.h"
#include "public/LoopbackService.h"
#include "quorui/controls/QuorButton.h"
#include "quorui/forms/QuorDDForm.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// Builds a reply with a single item. The url is spliced into the JSON unescaped, so it must hold
// no quotes or backslashes.
std::string OneItem(int id, const std::string& url) {
  return R"({"servertime":"2026-12-13","news":[{"id":)" + std::to_string(id) +
         R"(,"expired":"2026-12-31","lang":"","type":1,"title":"News )" + std::to_string(id) +
         R"(","url":")" + url + R"(","FormWidth":0,"FormHeight":0,"color":0}]})";
}

// The news behind the main window's button at 150 %: the fetched item puts
// the dot on, pressing the button shows the item's page with the window's
// scale, remembers it as read and takes the dot off; a second press has
// nothing to show.
TEST(NewsButton, FetchShowReadAndTheDotGoes) {
  ResetLoop();
  SetServiceLimits({2000, 1000, 5000});
  LoopbackService service;
  service.SetNewsReply(OneItem(57, "https://news.example/?to=show&id=57"));
  // 144 DPI over the base of 96 gives the factor 1.5, which returns below in the badge's box and
  // as "d=1.5" in the page address.
  MainFormFixture f(144);
  f.Show();
  // One id is already remembered, so the later check for ",12,57" proves that reading appends to
  // the list instead of replacing it.
  f.h.config.MsgIDs = ",12";
  std::vector<std::string> shown;
  TNewsFeed::Ports ports;
  ports.ShowUnread = [&](bool Unread) { f.form->SetNewsUnread(Unread); };
  ports.Factor = [&] { return f.form->Factor(); };
  ports.ShowItem = [&](const TNewsInfo& Item, const std::string& Url) {
    shown.push_back(Item.title + " " + Url);
  };
  // Declared after the fixture and the list its ports refer to, so it is destroyed before them.
  TNewsFeed feed(NewsCheckUrl(service.Base()), f.h.config, *f.langs, ports);
  f.onNews = [&] { feed.Open(); };

  const TRect dot = BadgeBox(f.form->btnNews->BoundsRect(), 1.5);
  // Samples the middle of the badge in the form's own bitmap and compares all four channels, so
  // only opaque red counts as the dot.
  auto red = [&] {
    return f.form->DDForm()->FormBmp().Pixel((dot.Left + dot.Right) / 2, (dot.Top + dot.Bottom) / 2) ==
           0xFFFF0000u;
  };
  EXPECT_FALSE(red());
  ASSERT_TRUE(feed.Fetch());
  EXPECT_FALSE(feed.Fetch());  // one at a time
  // The fetch finishes on the event loop, so the loop has to run before the item can be looked at.
  ASSERT_TRUE(RunUntil([&] { return !feed.Fetching(); }));
  f.Pump();
  EXPECT_EQ(feed.News().id, 57);
  EXPECT_TRUE(f.form->NewsUnread());
  EXPECT_TRUE(red());

  f.Click(f.form->btnNews);
  EXPECT_EQ(shown, (std::vector<std::string>{"News 57 https://news.example/?to=show&id=57&d=1.5"}));
  EXPECT_EQ(f.h.config.MsgIDs, ",12,57");
  EXPECT_FALSE(f.form->NewsUnread());
  EXPECT_FALSE(red());
  EXPECT_FALSE(feed.Open());
  EXPECT_EQ(shown.size(), 1u);

  // The same list fetched again offers nothing: the item was read.
  ASSERT_TRUE(feed.Fetch());
  ASSERT_TRUE(RunUntil([&] { return !feed.Fetching(); }));
  EXPECT_EQ(feed.News().id, -1);
  EXPECT_FALSE(f.form->NewsUnread());
  // Two requests for three calls that tried to fetch: the one refused while another was running
  // never reached the service.
  EXPECT_EQ(service.RequestCount(), 2u);
  SetServiceLimits({});
}

// The news window on the headless window system with the fake page engine.
class NewsWindow : public ::testing::Test {
 protected:
  NewsWindow() {
    // The work area is 40 pixels shorter than the monitor; the size and placement limits expected
    // below come from its 1920 x 1040.
    ws.SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true}});
    main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBounds(100, 100, 760, 600);
    main->Show();
    ports.Owner = main;
    // The window receives ownership of the engine and the fixture keeps only a plain pointer, to
    // be used while the window still holds it. canStart is read at this moment, so a test must set
    // it before showing the window.
    ports.MakeWebView = [this] {
      auto v = std::make_unique<FakeWebView>();
      v->canStart = canStart;
      view = v.get();
      return v;
    };
    ports.OpenLink = [this](const std::string& Url) {
      opened.push_back(Url);
      return true;
    };
    ports.MessageBox = &box;
    ResetLoop();
  }
  ~NewsWindow() override {
    ResetLoop();
    EventLoop::Main().ClearQuit();
  }
  // Shows the item's window; Steps run inside its modal loop once the page
  // was asked for. The window is closed afterwards if Steps left it open.
  void Show(std::function<void(Tfrmupdate&)> Steps, int Width = 0, int Height = 0, TColor Colour = 0) {
    // Posted before the blocking call at the end, so that it runs from within the modal loop. The
    // wait is bounded at 200 rounds; if no news window turns up, Steps is skipped, which is why a
    // test should record that its steps ran.
    PostToMain([this, Steps] {
      for (int i = 0; i < 200 && !(app.ModalForm() && view && !view->navigations.empty()); ++i)
        EventLoop::Main().ProcessEvents(0);
      auto* news = dynamic_cast<Tfrmupdate*>(app.ModalForm());
      if (!news) return;
      Steps(*news);
      // Compared with the current modal form first, because Steps may have closed the window
      // already.
      if (app.ModalForm() == news) news->Close();
    });
    Tfrmupdate::ShowNewsletter(ports, "What is new", url, 57, Width, Height, Colour);
  }

  HeadlessWindowSystem ws;
  TApplication app{ws};
  TForm* main = nullptr;
  TNewsWindowPorts ports;
  FakeMessageBox box;
  FakeWebView* view = nullptr;
  bool canStart = true;
  std::vector<std::string> opened;
  const std::string url = "https://news.example/?to=show&id=57&d=1";
};

TEST_F(NewsWindow, ShowsThePageAndSendsNewWindowsToTheBrowser) {
  bool ran = false;
  Show([&](Tfrmupdate& news) {
    ran = true;
    EXPECT_EQ(view->navigations, std::vector<std::string>{url});
    EXPECT_EQ(view->current, url);
    EXPECT_EQ(view->host, news.PlatformWindow());
    EXPECT_EQ(view->area, news.QuorStdForm1->GetWorkRect());
    EXPECT_EQ(view->area.Top, 30);
    EXPECT_EQ(news.QuorStdForm1->Caption(), "What is new");
    // Of the three addresses only the https one may reach the link opener; the file and javascript
    // ones must be dropped.
    view->PageOpensWindow("https://news.example/more");
    view->PageOpensWindow("file:///etc/passwd");
    view->PageOpensWindow("javascript:alert(1)");
    EXPECT_EQ(opened, std::vector<std::string>{"https://news.example/more"});
    // Links inside the page stay in it.
    EXPECT_TRUE(view->PageNavigates("https://news.example/?to=show&id=58"));
  });
  ASSERT_TRUE(ran);
  EXPECT_TRUE(opened.size() == 1 && box.shown.empty());
}

TEST_F(NewsWindow, ClosingStopsThePageAndEndsTheEngine) {
  bool closedWhileShown = false;
  Show([&](Tfrmupdate& news) {
    // Read from the hide handler, while the window is still going away, so the page must have been
    // stopped and the engine closed, once each, by then.
    news.OnHide = [&](TObject*) { closedWhileShown = view->stops == 1 && view->closes == 1; };
    news.Close();
  });
  EXPECT_TRUE(closedWhileShown);
}

TEST_F(NewsWindow, WithoutAnEngineThePageGoesToTheBrowserAndTheUserIsTold) {
  canStart = false;
  bool gaveUp = false;
  // Does not use Show, which waits for a navigation; here the thing to wait for is the fallback to
  // the browser.
  PostToMain([&] {
    Tfrmupdate* news = nullptr;
    for (int i = 0; i < 200 && !(news && news->OpenedInBrowser()); ++i) {
      news = dynamic_cast<Tfrmupdate*>(app.ModalForm());
      EventLoop::Main().ProcessEvents(0);
    }
    gaveUp = news && news->OpenedInBrowser() && news->ModalResult() != mrNone;  // it closed itself
    // Ends the modal loop when the window did not close itself, so a failure is reported instead
    // of hanging the test.
    if (news && news->ModalResult() == mrNone) news->Close();
  });
  Tfrmupdate::ShowNewsletter(ports, "What is new", url, 57, 0, 0, 0);
  EXPECT_TRUE(gaveUp);
  EXPECT_EQ(opened, std::vector<std::string>{url});
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].title, "Information");
  EXPECT_NE(box.shown[0].msg.find("web browser"), std::string::npos) << box.shown[0].msg;
}

TEST_F(NewsWindow, SizeAndCaptionColourFromTheItem) {
  // The client sizes leave out the caption. The default 490 x 242 scales with the DPI: at 144 it
  // is 735 x 363. An oversized item is cut to the work area less the caption: 1040 - 30 = 1010 at
  // 96 DPI, 1040 - 45 = 995 at 144. Colours 0 and -5 both fall back to the default.
  struct Case {
    int dpi, width, height;
    TColor colour;
    TSize client;
    TColor caption;
  } cases[] = {
      {96, 0, 0, 0, {490, 242}, 0xD5822B},             // the default, laid out at 216 DPI
      {144, 0, 0, 0, {735, 363}, 0xD5822B},            //
      {192, 0, 0, 0, {980, 484}, 0xD5822B},            //
      {96, 800, 0, -5, {490, 242}, 0xD5822B},          // both or neither
      {96, 800, 500, 0x3366FF, {800, 500}, 0x3366FF},  // as the item asks
      {96, 5000, 9000, 0, {1920, 1010}, 0xD5822B},     // never beyond the work area, caption included
      {144, 5000, 9000, 0, {1920, 995}, 0xD5822B},     //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    // Set before the window is constructed, so each case gets a new window at its own DPI.
    ws.SetDpi(c.dpi);
    Tfrmupdate news(ports);
    news.SetNewsSize(c.width, c.height);
    news.SetCaptionColor(c.colour);
    const TRect page = news.QuorStdForm1->GetWorkRect();
    EXPECT_EQ(page.Top, 30 * c.dpi / 96);  // the caption
    // The page reaches the window's right and bottom edges, so the caption is the only part added
    // to its size: 242 + 30 = 272 at 96 DPI.
    EXPECT_EQ(news.Height(), page.Bottom);
    EXPECT_EQ(news.Width(), page.Right);
    EXPECT_EQ((TSize{page.Width(), page.Height()}), c.client);
    EXPECT_EQ(news.FormStyle(), fsStayOnTop);
    EXPECT_EQ(news.colormanager.Caption()->GetNormal(), c.caption);
    EXPECT_EQ(news.colormanager.Caption()->GetActive(), c.caption);
  }
}

TEST_F(NewsWindow, CentredOnTheMainWindowWithinTheWorkArea) {
  // First case: 100 + (760 - 490) / 2 = 235 and 100 + (600 - 272) / 2 = 264. In the second,
  // centring gives -345 and -186, both raised to 0. In the third it gives 1655 and 914, pulled
  // back to 1920 - 490 = 1430 and 1040 - 272 = 768.
  struct Case {
    TRect main;
    TPoint place;
  } cases[] = {
      {{100, 100, 860, 700}, {235, 264}},      // 490 x 272 in the middle of 760 x 600
      {{-300, -200, 100, 100}, {0, 0}},        // not off the left or top
      {{1700, 900, 2100, 1200}, {1430, 768}},  // nor off the right or bottom (work area ends at 1040)
  };
  for (const Case& c : cases) {
    main->SetBounds(c.main.Left, c.main.Top, c.main.Width(), c.main.Height());
    Tfrmupdate news(ports);
    news.PlaceOnOwner();
    EXPECT_EQ((TPoint{news.Left(), news.Top()}), c.place) << c.main.Left;
    EXPECT_EQ(news.Width(), 490);
    EXPECT_EQ(news.Height(), 272);
  }
}

}  // namespace
