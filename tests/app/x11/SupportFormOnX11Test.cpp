// The Support Center window on a private Xvfb with the real web helper and
// the loopback service: the page's link asks for an image, the chosen file
// goes up, and the page's own script receives the callback. At 100, 150 and
// 200 %. Skipped where the helper is not built or WebKitGTK cannot run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/TempFolder.h"
#include "app/online/SupportClient.h"
#include "app/online/SupportForm.h"
#include "app/task/SchedulerPorts.h"
#include "app/x11/WebPageDisplay.h"
#include "platform/runtime/LoopHelpers.h"
#include "platform/ui/Application.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/web/HelperWebView.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "public/LoopbackService.h"
#include "quorui/forms/QuorStdForm.h"

namespace {

struct SilentBox : IMessageBox {
  std::vector<std::string> shown;
  int MsgDlg(const std::string&, const std::string& Msg, TMsgDlgType, TMsgDlgButtons) override {
    shown.push_back(Msg);
    return 1;
  }
};

// The page tells what it was called with in its title, where the test reads it back.
constexpr const char* SupportPage = R"(<html><head><title>home</title><script>
function uploadBegain(name, ext) { document.title = 'begin ' + name + ' ' + ext; }
function uploadCallback(name, reply) { document.title = 'done ' + name + ' ' + reply; }
</script></head>
<body style='margin:0;background:#3366cc;color:white;font:16px sans-serif'>
<a id='image' style='color:white' href='javascript:add-image;'>Attach an image</a></body></html>)";

class SupportFormOnX11 : public ::testing::TestWithParam<int> {};

TEST_P(SupportFormOnX11, APickedFileGoesUpAndThePageReceivesTheCallback) {
  const int percent = GetParam();
  XDriver x;
  if (std::string why = StartWebPageDisplay(x, percent); !why.empty()) GTEST_SKIP() << why;
  LoopbackService service;
  service.SetSupportPage(SupportPage);
  service.SetUploadReply(R"({"url":"https://files.example/1.png"})");
  TempFolder files;
  const std::string picked = files.Write("shot 1.png", "the picked file");

  std::unique_ptr<WindowSystem> ws = x.OpenWindowSystem();
  ASSERT_TRUE(LoopUntil([&] { return ws->Dpi() == 96 * percent / 100; }));
  {
    TApplication app(*ws);
    SilentBox box;
    TSupportWindowPorts ports;
    ports.NewWebView = [] { return std::make_unique<HelperWebView>(SLUMBRA_WEBHELPER); };
    ports.ChooseFile = [&](TSupportFileKind) { return picked; };
    ports.MessageBox = &box;
    auto client = TFrmBrennSupport::InitBrennSupport(service.Base(), "{5E17A0C2-7B3D}", 12, "2.0.6.108",
                                                     false, {}, ports);
    ASSERT_TRUE(LoopUntil([&] { return !client->Polling(); }));
    client->ShowForm();
    TBrennSupportForm& form = *client->frm();
    if (form.WebFailed()) GTEST_SKIP() << "WebKitGTK cannot run here: " << form.WebFailure();
    ASSERT_TRUE(LoopUntil([&] { return form.CurrentPage().ends_with("?to=home"); }, 30000));

    // What the page's script says, read back through the page.
    auto title = [&] {
      std::string value;
      bool done = false;
      form.wb1()->RunScript("document.title", [&](bool ok, const std::string& v) {
        value = ok ? v : "";
        done = true;
      });
      LoopUntil([&] { return done; }, 10000);
      return value;
    };
    EXPECT_EQ(title(), "home");

    // The user follows the page's link.
    form.wb1()->RunScript("document.getElementById('image').click()");
    ASSERT_TRUE(LoopUntil([&] { return title().starts_with("done "); }, 30000)) << title();
    EXPECT_EQ(title(), "done shot 1.png %7B%22url%22%3A%22https%3A%2F%2Ffiles.example%2F1.png%22%7D");
    size_t uploads = 0;
    for (const auto& r : service.Requests())
      if (r.target == "/index.php?to=upload-file") {
        ++uploads;
        EXPECT_NE(r.body.find("the picked file"), std::string::npos);
      }
    EXPECT_EQ(uploads, 1u);
    EXPECT_TRUE(box.shown.empty());

    // The page below the caption, the caption ours.
    int left = 0, top = 0;
    x.RootPosition(X11WindowHandle(*form.PlatformWindow()), left, top);
    const int w = form.Width(), h = form.Height();
    const TRect area = form.quorfrm->GetWorkRect();
    EXPECT_EQ(area.Top, 30 * percent / 100);
    ASSERT_TRUE(
        LoopUntil([&] { return ws->CaptureScreen().Pixel(left + w - 4, top + h - 4) == 0xFF3366CC; }, 30000));
    TBitmap32 screen = ws->CaptureScreen();
    EXPECT_EQ(screen.Pixel(left + w / 2, top + area.Top / 2 + area.Top / 3), 0xFF4ABA5Fu);
    TBitmap32 shot(w, h);
    shot.Draw(0, 0, TRect{left, top, left + w, top + h}, screen);
    SaveShot(shot, "support-" + std::to_string(percent));
    client.reset();
  }
  ws.reset();
  ResetLoop();
}

INSTANTIATE_TEST_SUITE_P(Scales, SupportFormOnX11, ::testing::Values(100, 150, 200));

}  // namespace
