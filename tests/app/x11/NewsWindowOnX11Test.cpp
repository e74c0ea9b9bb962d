// The news window for real: the web helper's page inside the window on a
// private Xvfb at 100, 150 and 200 %, pages from a loopback server of the
// test. Skipped where the helper is not built or WebKitGTK cannot run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/online/Newsletter.h"
#include "app/x11/WebPageDisplay.h"
#include "platform/net/LoopbackServer.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/web/HelperWebView.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

// The background is the blue that the pixel checks look for as 0xFF3366CC. The ids let scripts
// click the links: the first asks for a new window, the second navigates in place.
const char* const kPage =
    "<html><head><title>Slumbra news</title></head>"
    "<body style='margin:0;background:#3366cc;color:white;font:16px sans-serif'>"
    "<p>Slumbra 2.1 is out.</p>"
    "<a id='new' href='/download' target='_blank'>download</a> <a id='away' href='/away'>away</a>"
    "</body></html>";

// The parameter is the scale in percent.
class NewsWindowOnX11 : public ::testing::TestWithParam<int> {};

TEST_P(NewsWindowOnX11, ThePageShowsNewWindowsGoToTheBrowserAndAVetoKeepsThePage) {
  const int percent = GetParam();
  XDriver x;
  if (std::string why = StartWebPageDisplay(x, percent); !why.empty()) GTEST_SKIP() << why;
  LoopbackServer server{[](const LoopbackServer::Request& r, LoopbackServer&) {
    // Other addresses get a page titled Elsewhere, so the title tells whether a navigation went
    // through.
    if (r.target.rfind("/news?", 0) == 0)
      return LoopbackServer::Response(200, kPage, "text/html; charset=utf-8");
    return LoopbackServer::Response(200, "<html><head><title>Elsewhere</title></head></html>", "text/html");
  }};
  std::unique_ptr<WindowSystem> ws = x.OpenWindowSystem();
  // 150 percent is 96 * 150 / 100 = 144 dpi.
  ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == 96 * percent / 100; }));
  {
    TApplication app(*ws);
    auto* main = app.CreateForm<TForm>();
    main->SetPosition(poDesigned);
    main->SetBounds(60, 60, 400, 300);
    main->Show();

    // Borrowed: the factory below hands ownership to its caller and keeps only this pointer for
    // running scripts.
    HelperWebView* view = nullptr;
    std::string why;
    bool loaded = false;
    std::vector<std::string> asked, opened;
    TNewsWindowPorts ports;
    ports.Owner = main;
    ports.MakeWebView = [&] {
      auto v = std::make_unique<HelperWebView>(SLUMBRA_WEBHELPER);
      v->OnNavigateComplete = [&](const std::string&) { loaded = true; };
      v->OnBeforeNavigate = [&](const std::string& url, bool& cancel) {
        asked.push_back(url);
        // Vetoes the second link alone; the news page itself has to pass.
        cancel = url.find("/away") != std::string::npos;
      };
      view = v.get();
      return v;
    };
    ports.OpenLink = [&](const std::string& Url) {
      opened.push_back(Url);
      return true;
    };
    bool skipped = false, ran = false;
    // ShowNewsletter blocks while the window is open, so the checks are posted first and run from
    // its loop.
    PostToMain([&] {
      ran = true;
      Tfrmupdate* news = nullptr;
      LoopUntil([&] { return (news = dynamic_cast<Tfrmupdate*>(app.ModalForm())) != nullptr; }, 30000);
      // Either the page loads or the window has turned to the browser instead, which is taken to
      // mean that the web view cannot run.
      if (!news || !LoopUntil([&] { return loaded || news->OpenedInBrowser(); }, 30000)) {
        ADD_FAILURE() << "the page never loaded";
        return;
      }
      if (news->OpenedInBrowser()) {
        skipped = true;
        return;
      }
      Tfrmupdate& w = *news;
      // Makes the asynchronous RunScript look like a plain call by running the loop until its
      // answer comes. An error or a timeout leaves "<failed>", which matches none of the expected
      // values.
      auto script = [&](const std::string& code) {
        bool done = false;
        std::string value = "<failed>";
        view->RunScript(code, [&](bool ok, const std::string& v) {
          done = true;
          if (ok) value = v;
        });
        LoopUntil([&] { return done; }, 30000);
        return value;
      };
      EXPECT_EQ(script("document.title"), "Slumbra news");
      // The caption is 30 pixels high at 100 percent, so 45 at 150 and 60 at 200.
      EXPECT_EQ(w.QuorStdForm1->GetWorkRect().Top, 30 * percent / 100);  // the caption above the page

      int left = 0, top = 0;
      x.RootPosition(X11WindowHandle(*w.PlatformWindow()), left, top);
      const TRect area = w.QuorStdForm1->GetWorkRect();
      const int width = w.Width(), height = w.Height();
      // The page's blue below the caption's own colour.
      EXPECT_TRUE(LoopUntil(
          [&] {
            TBitmap32 s = ws->CaptureScreen();
            return s.Pixel(left + width - 2, top + height - 2) == 0xFF3366CC &&
                   s.Pixel(left + 1, top + area.Top) == 0xFF3366CC;
          },
          30000));
      TBitmap32 screen = ws->CaptureScreen();
      // One row higher the caption's colour must remain, so the page does not cover it.
      EXPECT_EQ(screen.Pixel(left + 1, top + area.Top - 1), 0xFF2B82D5u);
      TBitmap32 shot(width, height);
      shot.Draw(0, 0, TRect{left, top, left + width, top + height}, screen);
      SaveShot(shot, "news-" + std::to_string(percent));

      script("document.getElementById('new').click()");
      EXPECT_TRUE(LoopUntil([&] { return !opened.empty(); }, 30000));
      if (!opened.empty()) {
        EXPECT_EQ(opened.front(), server.Url("/download"));
      }

      // Earlier navigations are in the list too, so only growth from here proves that the second
      // link was asked about.
      const size_t before = asked.size();
      script("document.getElementById('away').click()");
      EXPECT_TRUE(LoopUntil([&] { return asked.size() > before; }, 30000));
      // The address and title are unchanged because the veto held.
      EXPECT_EQ(script("location.pathname"), "/news");
      EXPECT_EQ(script("document.title"), "Slumbra news");
      w.Close();
    });
    Tfrmupdate::ShowNewsletter(ports, "Slumbra news", server.Url("/news?to=show&id=57&d=1"), 57, 0, 0, 0);
    // If the lambda never ran, its checks would be passed over in silence.
    EXPECT_TRUE(ran);
    // GTEST_SKIP returns from the function it stands in, so the lambda only sets a flag and the
    // skip happens here, after the owner window is deleted.
    if (skipped) {
      delete main;
      GTEST_SKIP() << "WebKitGTK cannot run here";
    }
    delete main;
  }
  ws.reset();
  ResetLoop();
}

INSTANTIATE_TEST_SUITE_P(Scales, NewsWindowOnX11, ::testing::Values(100, 150, 200));

}  // namespace
