/*
 * Drives a HelperWebView whose helper process is played by a shell script, and checks what the
 * program sees from start to death: return values, callbacks and the process itself. A view has to
 * be placed on a window before it can start. Outcomes of navigations and scripts come back through
 * callbacks while the main event loop runs, so the tests spin that loop until a recorded list has
 * the expected size and compare its contents and order afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "platform/runtime/EventLoop.h"
#include "platform/web/HelperWebView.h"
#include "platform/window/headless/HeadlessWindowSystem.h"

// The program's side of the helper, with a script playing the helper over the
// same socket pair (the real helper needs a display: x11/).

namespace {

const std::string FakeHelper = SLUMBRA_SOURCE_DIR "/tests/platform/web/fake-webhelper.sh";

// The callbacks arrive while the loop is processed, so a plain sleep would wait in vain. The
// condition is tried again at the end and must therefore change nothing.
bool LoopUntil(const std::function<bool()>& cond, int ms = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond() && std::chrono::steady_clock::now() < end) EventLoop::Main().ProcessEvents(20);
  return cond();
}

// Signal 0 delivers nothing and only asks whether the pid exists. A dead child not yet waited for
// still exists, so true means it was reaped too. No event loop runs here, so the reaping must not
// need one.
bool ProcessGone(pid_t pid) {
  // Reaped by the view: no such child any more.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (kill(pid, 0) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class HelperWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventLoop::Main().ClearQuit();
    window = sys.CreateWindow({WindowKind::Normal, {0, 0, 400, 300}, "host"});
  }
  // Declared before the window, so it is destroyed after it.
  HeadlessWindowSystem sys;
  std::unique_ptr<Window> window;
};

TEST_F(HelperWebViewTest, ReasonsWhyItCannotStart) {
  HelperWebView unplaced(FakeHelper);
  std::string why;
  EXPECT_FALSE(unplaced.Start(&why));
  EXPECT_NE(why.find("no window"), std::string::npos) << why;

  HelperWebView missing("/nonexistent/slumbra-webhelper");
  // Placed, so that the helper's path is the only thing left to fail on.
  missing.Place(*window, {0, 30, 400, 300});
  EXPECT_FALSE(missing.Start(&why));
  EXPECT_NE(why.find("not installed"), std::string::npos) << why;
  EXPECT_FALSE(missing.Running());
  // Navigate starts it on first use, and fails quietly as well.
  missing.Navigate("http://127.0.0.1/");
  EXPECT_FALSE(missing.Running());

  // A helper that starts but says it cannot show pages.
  setenv("FAKE_HELPER_FAIL", "1", 1);
  HelperWebView failing(FakeHelper);
  failing.Place(*window, {0, 30, 400, 300});
  EXPECT_FALSE(failing.Start(&why));
  // A child gets its environment when it starts, so the variable can go once Start is back; left
  // set, later helpers would inherit it.
  unsetenv("FAKE_HELPER_FAIL");
  EXPECT_EQ(why, "no engine here");
  EXPECT_FALSE(failing.Running());
}

TEST_F(HelperWebViewTest, NavigationAsksTheProgramAndAVetoKeepsThePage) {
  HelperWebView view(FakeHelper);
  view.Place(*window, {0, 30, 400, 300});
  std::vector<std::string> asked, completed;
  view.OnBeforeNavigate = [&](const std::string& url, bool& cancel) {
    asked.push_back(url);
    cancel = url.find("veto") != std::string::npos;
  };
  view.OnNavigateComplete = [&](const std::string& url) { completed.push_back(url); };
  view.Navigate("http://127.0.0.1/one");
  EXPECT_TRUE(view.Running());
  ASSERT_TRUE(LoopUntil([&] { return completed.size() == 1; }));
  view.Navigate("http://127.0.0.1/veto");
  view.Navigate("http://127.0.0.1/two");
  // /veto was requested before /two, so by the second completion its question has been put and
  // answered.
  ASSERT_TRUE(LoopUntil([&] { return completed.size() == 2; }));
  EXPECT_EQ(asked, (std::vector<std::string>{"http://127.0.0.1/one", "http://127.0.0.1/veto",
                                             "http://127.0.0.1/two"}));
  EXPECT_EQ(completed, (std::vector<std::string>{"http://127.0.0.1/one", "http://127.0.0.1/two"}));

  // Addresses that are not web ones never reach the helper.
  view.Navigate("file:///etc/passwd");
  view.Navigate("javascript:alert(1)");
  view.Navigate("http://127.0.0.1/three");
  ASSERT_TRUE(LoopUntil([&] { return completed.size() == 3; }));
  EXPECT_EQ(asked.back(), "http://127.0.0.1/three");
  // The four are /one, /veto, /two and /three. /three was requested last, so its completion shows
  // that the two refused addresses raised no question before it.
  EXPECT_EQ(asked.size(), 4u);
}

TEST_F(HelperWebViewTest, ScriptsAnswerInTurnAndNewWindowsAreReported) {
  HelperWebView view(FakeHelper);
  view.Place(*window, {0, 30, 400, 300});
  ASSERT_TRUE(view.Start());
  std::vector<std::string> results, windows;
  view.OnNewWindow = [&](const std::string& url) { windows.push_back(url); };
  view.RunScript("abc", [&](bool ok, const std::string& v) { results.push_back((ok ? "ok:" : "err:") + v); });
  // Has no callback and must not shift the answers: the next script still gets its own, "xyz"
  // turned round to "zyx".
  view.RunScript("no answer wanted");
  view.RunScript("xyz", [&](bool ok, const std::string& v) { results.push_back((ok ? "ok:" : "err:") + v); });
  view.RunScript("window http://127.0.0.1/new");
  ASSERT_TRUE(LoopUntil([&] { return results.size() == 2 && windows.size() == 1; }));
  EXPECT_EQ(results, (std::vector<std::string>{"ok:cba", "ok:zyx"}));
  EXPECT_EQ(windows, (std::vector<std::string>{"http://127.0.0.1/new"}));
}

TEST_F(HelperWebViewTest, AHelperThatDiesIsReportedAndItsScriptsFail) {
  HelperWebView view(FakeHelper);
  view.Place(*window, {0, 30, 400, 300});
  ASSERT_TRUE(view.Start());
  // Taken before the crash, to check this process afterwards and to tell it from its successor.
  const pid_t pid = view.HelperPid();
  std::vector<std::string> ended, results;
  view.OnEnded = [&](const std::string& reason) { ended.push_back(reason); };
  view.RunScript("crash", [&](bool ok, const std::string&) { results.push_back(ok ? "ok" : "failed"); });
  ASSERT_TRUE(LoopUntil([&] { return !ended.empty(); }));
  EXPECT_EQ(ended.size(), 1u);
  // Not waited for: the pending script must have failed by the time the loop pass that reported
  // the end is over.
  EXPECT_EQ(results, (std::vector<std::string>{"failed"}));
  EXPECT_FALSE(view.Running());
  EXPECT_TRUE(ProcessGone(pid));
  // A later script fails at once; a later navigation starts a new helper.
  view.RunScript("abc", [&](bool ok, const std::string&) { results.push_back(ok ? "ok" : "failed"); });
  // No loop ran since the call, so the callback came from within RunScript.
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(view.Start());
  EXPECT_NE(view.HelperPid(), pid);
}

TEST_F(HelperWebViewTest, ClosingEndsTheHelperWithoutCallingItAnEnd) {
  pid_t pid = 0;
  int ended = 0;
  {
    HelperWebView view(FakeHelper);
    view.Place(*window, {0, 30, 400, 300});
    view.OnEnded = [&](const std::string&) { ++ended; };
    ASSERT_TRUE(view.Start());
    pid = view.HelperPid();
    view.Close();
    EXPECT_FALSE(view.Running());
    EXPECT_TRUE(ProcessGone(pid));
    ASSERT_TRUE(view.Start());
    pid = view.HelperPid();
  }  // and so does the view's end
  EXPECT_TRUE(ProcessGone(pid));
  // The counter lives outside the block because the view's destructor could still reach it through
  // the callback.
  EXPECT_EQ(ended, 0);
}

}  // namespace
