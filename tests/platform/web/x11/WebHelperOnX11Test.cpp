// The web helper for real: WebKitGTK in a window of ours on a private Xvfb,
// pages from a loopback server of the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/LoopbackServer.h"
#include "platform/runtime/EventLoop.h"
#include "platform/web/HelperWebView.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "platform/window/x11/XServer.h"

#include <X11/keysym.h>

namespace {

const char* const Pages[][2] = {
    {"/news",
     "<html><head><title>Slumbra news</title></head>"
     "<body style='margin:0;background:#3366cc'>"
     "<a id='away' href='/blocked'>away</a> <a id='fine' href='/second'>second</a>"
     "<a id='new' href='/elsewhere' target='_blank'>new</a>"
     "<a id='shot' href='javascript:screenshot;'>shot</a></body></html>"},
    {"/second",
     "<html><head><title>Second page</title></head><body style='background:#cc6633'>2</body></html>"},
    {"/form", "<html><body><input id='q' autofocus></body></html>"},
    {"/blocked", "<html><head><title>Must not show</title></head><body>blocked</body></html>"},
};

class WebHelperOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(SLUMBRA_WEBHELPER).empty())
      GTEST_SKIP() << "the web helper is not built (no WebKitGTK 4.1)";
    if (!x.Running()) GTEST_SKIP() << x.Missing();
    EventLoop::Main().ClearQuit();
    ws = OpenX11WindowSystem({x.Name().c_str()});
    host = ws->CreateWindow({WindowKind::Normal, {20, 20, 660, 500}, "web host"});
    TBitmap32 grey(640, 480);
    grey.Clear(0xFF808080);
    host->Present(grey, {20, 20}, nullptr, 255);
    host->Show(true);
    view = std::make_unique<HelperWebView>(SLUMBRA_WEBHELPER);
    view->Place(*host, {0, 30, 640, 480});
    view->OnBeforeNavigate = [this](const std::string& url, bool& cancel) {
      asked.push_back(url);
      cancel = url.find("/blocked") != std::string::npos;
    };
    view->OnNavigateComplete = [this](const std::string& url) { completed.push_back(url); };
    view->OnNewWindow = [this](const std::string& url) { newWindows.push_back(url); };
    std::string why;
    if (!view->Start(&why)) GTEST_SKIP() << "WebKitGTK cannot run here: " << why;
  }
  void TearDown() override {
    view.reset();
    host.reset();
    ws.reset();
    EventLoop::Main().ClearQuit();
  }

  // The script's value, once it has come back ("<failed>" when it did not).
  std::string Script(const std::string& code) {
    bool done = false;
    std::string value = "<failed>";
    view->RunScript(code, [&](bool ok, const std::string& v) {
      done = true;
      if (ok) value = v;
    });
    WaitUntil([&] { return done; }, 30000);
    return value;
  }
  bool Served(const std::string& path) {
    auto r = server.Requests();
    return std::any_of(r.begin(), r.end(), [&](const auto& q) { return q.target == path; });
  }

  XServer x;
  LoopbackServer server{[](const LoopbackServer::Request& r, LoopbackServer&) {
    for (auto& page : Pages)
      if (r.target == page[0]) return LoopbackServer::Response(200, page[1], "text/html; charset=utf-8");
    return LoopbackServer::Response(404, "none");
  }};
  std::unique_ptr<WindowSystem> ws;
  std::unique_ptr<Window> host;
  std::unique_ptr<HelperWebView> view;
  std::vector<std::string> asked, completed, newWindows;
};

TEST_F(WebHelperOnX11, AServedPageShowsInOurWindowAndScriptReadsItsTitle) {
  view->Navigate(server.Url("/news"));
  ASSERT_TRUE(WaitUntil([&] { return !completed.empty(); }, 30000));
  EXPECT_EQ(asked.front(), server.Url("/news"));
  EXPECT_EQ(completed.front(), server.Url("/news"));
  EXPECT_EQ(Script("document.title"), "Slumbra news");
  EXPECT_EQ(Script("1 + 2"), "3");
  EXPECT_EQ(Script("throw new Error('x')"), "<failed>");
  SKIP_UNDER_WESTON(x, kScreenUnreadableUnderWeston);
  // The page's blue fills the site below our 30-pixel band, inside our window.
  if (!WaitUntil([&] { return ws->CaptureScreen().Pixel(20 + 320, 20 + 400) == 0xFF3366CC; }, 30000)) {
    SaveScreenshot(ws->CaptureScreen(), "webview-page-missing");
    FAIL() << "the page never showed in our window";
  }
  const TBitmap32 screen = ws->CaptureScreen();
  EXPECT_EQ(screen.Pixel(20 + 320, 20 + 10), 0xFF808080u);  // our own band above it
  SaveScreenshot(screen, "webview-page");
}

TEST_F(WebHelperOnX11, AVetoKeepsThePageAndALinkForANewWindowIsOnlyReported) {
  view->Navigate(server.Url("/news"));
  ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1; }, 30000));

  Script("document.getElementById('away').click()");
  ASSERT_TRUE(WaitUntil([&] { return asked.size() == 2; }, 30000));
  EXPECT_EQ(asked.back(), server.Url("/blocked"));
  EXPECT_EQ(Script("location.pathname"), "/news");
  EXPECT_FALSE(Served("/blocked"));

  // A pseudo-link of the page is asked about like a navigation, never followed.
  Script("document.getElementById('shot').click()");
  ASSERT_TRUE(WaitUntil([&] { return asked.back() == "javascript:screenshot;"; }, 30000));
  EXPECT_EQ(Script("location.pathname"), "/news");

  Script("document.getElementById('new').click()");
  ASSERT_TRUE(WaitUntil([&] { return newWindows.size() == 1; }, 30000));
  EXPECT_EQ(newWindows.front(), server.Url("/elsewhere"));
  Script("window.open('/elsewhere2')");
  ASSERT_TRUE(WaitUntil([&] { return newWindows.size() == 2; }, 30000));
  EXPECT_EQ(newWindows.back(), server.Url("/elsewhere2"));
  EXPECT_FALSE(Served("/elsewhere"));

  // An allowed link goes through, and the page says so.
  Script("document.getElementById('fine').click()");
  ASSERT_TRUE(WaitUntil([&] { return completed.size() == 2; }, 30000));
  EXPECT_EQ(Script("document.title"), "Second page");
  // Only web addresses: the helper refuses the rest even when we would allow it.
  view->OnBeforeNavigate = [&](const std::string& url, bool&) { asked.push_back(url); };
  // (The engine may refuse it before asking; either way the page stays.)
  Script("location.href = 'file:///etc/hostname'");
  WaitUntil([&] { return asked.back() == "file:///etc/hostname"; }, 3000);
  EXPECT_EQ(Script("location.href"), server.Url("/second"));
}

TEST_F(WebHelperOnX11, KeysTypedIntoOurWindowReachThePage) {
  view->Navigate(server.Url("/form"));
  ASSERT_TRUE(WaitUntil([&] { return completed.size() == 1; }, 30000));
  ASSERT_TRUE(WaitUntil([&] { return host->IsActive(); }));
  Script("document.getElementById('q').focus()");
  auto type = [&](std::initializer_list<unsigned long> keys) {
    for (unsigned long key : keys) {
      x.Key(key, true);
      x.Key(key, false);
    }
    x.Sync();
  };
  std::string typed;
  // With the pointer over the page the server gives the keys to it; over our
  // own band above it they come to our window, which sends them on.
  x.MoveTo(20 + 320, 20 + 300);
  type({XK_s, XK_l, XK_u, XK_m});
  EXPECT_TRUE(
      WaitUntil([&] { return (typed = Script("document.getElementById('q').value")) == "slum"; }, 30000))
      << typed;
  x.MoveTo(20 + 320, 20 + 10);
  type({XK_b, XK_r, XK_a});
  EXPECT_TRUE(
      WaitUntil([&] { return (typed = Script("document.getElementById('q').value")) == "slumbra"; }, 30000))
      << typed;
}

TEST_F(WebHelperOnX11, TheHelperEndsWithItsView) {
  const pid_t pid = view->HelperPid();
  ASSERT_GT(pid, 0);
  view->Close();
  EXPECT_FALSE(view->Running());
  EXPECT_TRUE(WaitUntil([&] { return kill(pid, 0) != 0; }, 15000));
}

}  // namespace
