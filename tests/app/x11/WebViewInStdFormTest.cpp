// A page of the web helper in the client area of a native-frame form, as the
// news and support windows hold it: below the painted caption, at 100, 150
// and 200 %. Skipped where the helper is not built or WebKitGTK cannot run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

class WebViewInStdForm : public ::testing::TestWithParam<int> {};

// The page is awaited in two steps: first the view reports the navigation complete, then the
// screen shows its colour.
TEST_P(WebViewInStdForm, ThePageFillsTheClientAreaBelowThePaintedCaption) {
  const int percent = GetParam();
  XDriver x;
  if (std::string why = StartWebPageDisplay(x, percent); !why.empty()) GTEST_SKIP() << why;
  // Any path but /page gets a 404, so the blue checked below can only come from this page.
  LoopbackServer server{[](const LoopbackServer::Request& r, LoopbackServer&) {
    if (r.target != "/page") return LoopbackServer::Response(404, "none");
    return LoopbackServer::Response(
        200,
        "<html><body style='margin:0;background:#3366cc;color:white;font:16px sans-serif'>News</body></html>",
        "text/html; charset=utf-8");
  }};
  std::unique_ptr<WindowSystem> ws = x.OpenWindowSystem();
  // The scale must have reached the window system before the form is made: 150 % gives 96 * 150 /
  // 100 = 144 dpi.
  ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == 96 * percent / 100; }));
  {
    TApplication app(*ws);
    auto* form = app.CreateForm<TForm>();
    form->SetPosition(poDesigned);
    form->SetBounds(40, 40, 400, 260);
    form->SetCaption("Slumbra news");
    auto* frame = new TQuorStdForm(form);
    frame->CaptionSet().SetHeight(30);
    frame->SetFormBtns({TQuorUIFormBtn::BbiClose});
    frame->SetSizeAble(false);
    // TColor holds blue in its high byte and red in its low one, so 0x4ABA5F is captured as
    // 0xFF5FBA4A.
    frame->OnCaptionGetColor = [](TObject*, TColor& c) { c = TColor(0x4ABA5F); };
    frame->Loaded();
    form->Show();
    ASSERT_TRUE(LoopUntil([&] { return form->Active(); }));

    HelperWebView view(SLUMBRA_WEBHELPER);
    const TRect area = frame->GetWorkRect();
    // The height of 30 set above is in unscaled units: the page starts at 30, 45 or 60 pixels.
    EXPECT_EQ(area.Top, 30 * percent / 100);
    view.Place(*form->PlatformWindow(), area);
    std::string why;
    if (!view.Start(&why)) GTEST_SKIP() << "WebKitGTK cannot run here: " << why;
    bool loaded = false;
    // Set before Navigate, so that the completion cannot be missed.
    view.OnNavigateComplete = [&](const std::string&) { loaded = true; };
    view.Navigate(server.Url("/page"));
    ASSERT_TRUE(LoopUntil([&] { return loaded; }, 30000));

    // Captures cover the whole screen, so the window's root position is added to every pixel
    // looked up.
    int left = 0, top = 0;
    x.RootPosition(X11WindowHandle(*form->PlatformWindow()), left, top);
    const int w = form->Width(), h = form->Height();
    // The page's blue from just below the caption to the bottom right.
    ASSERT_TRUE(LoopUntil(
        [&] {
          // Captured anew on each turn, as a completed navigation need not be painted yet.
          TBitmap32 s = ws->CaptureScreen();
          return s.Pixel(left + w - 2, top + h - 2) == 0xFF3366CC &&
                 s.Pixel(left + 1, top + area.Top) == 0xFF3366CC;
        },
        30000));
    TBitmap32 screen = ws->CaptureScreen();
    // The caption above it is still ours.
    EXPECT_EQ(screen.Pixel(left + 1, top + area.Top - 1), 0xFF5FBA4Au);
    TBitmap32 shot(w, h);
    shot.Draw(0, 0, TRect{left, top, left + w, top + h}, screen);
    SaveShot(shot, "webview-stdform-" + std::to_string(percent));
    // The view sits in the form's window, so it is closed before the form is deleted.
    view.Close();
    delete form;
  }
  // Released only after the block above has ended the application, which refers to it.
  ws.reset();
  ResetLoop();
}

INSTANTIATE_TEST_SUITE_P(Scales, WebViewInStdForm, ::testing::Values(100, 150, 200));

}  // namespace
