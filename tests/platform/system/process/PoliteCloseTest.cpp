// gtest before Xlib: Xlib's macros (None, Bool) break gtest's headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/system/process/ProcessCloser.h"
#include "platform/system/process/ProcessTable.h"
#include "platform/system/process/XvfbServer.h"

namespace {

// Plays the window manager: lists one window of the child and, when asked to
// close it, ends the child with SIGUSR1 (so the test can tell it from SIGTERM).
TEST(PoliteCloseTest, WindowsAreAskedToCloseBeforeAnySignal) {
  XvfbServer xvfb;
  if (xvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
  // Set before the manager thread starts, since XOpenDisplay(nullptr) there takes the display from
  // this variable.
  setenv("DISPLAY", xvfb.Display().c_str(), 1);

  pid_t child = 0;
  char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, argv, environ), 0);

  std::promise<void> ready;
  std::atomic<bool> stop{false};
  std::atomic<int> closeRequests{0};
  std::thread manager([&] {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      ADD_FAILURE() << "cannot open " << xvfb.Display();
      // The main thread waits on this promise without a time limit, so the failing path has to
      // fulfil it too.
      ready.set_value();
      return;
    }
    Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    Window other = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    // Xlib reads 32-bit property data as an array of long, which is 8 bytes on 64-bit Linux, so a
    // pid_t could not be passed directly.
    unsigned long pid = static_cast<unsigned long>(child), otherPid = 1;
    Atom wmPid = XInternAtom(display, "_NET_WM_PID", False);
    XChangeProperty(display, window, wmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    XChangeProperty(display, other, wmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&otherPid), 1);
    // The foreign window comes first, so a closer that took the first entry without comparing pids
    // would never get the child ended by SIGUSR1.
    unsigned long clients[] = {other, window};
    XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(clients), 2);
    Atom closeWindow = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    // Close requests go to the root window as events for whoever holds this mask, normally the
    // window manager; without it none would arrive here.
    XSelectInput(display, root, SubstructureRedirectMask);
    // Waits until the server has handled everything above, so the window list is in place before
    // the closer looks for it.
    XSync(display, False);
    ready.set_value();
    while (!stop) {
      pollfd item{ConnectionNumber(display), POLLIN, 0};
      // XPending comes first because events Xlib has already read into its queue no longer make
      // the socket readable. The 20 ms limit lets the loop notice stop.
      if (XPending(display) == 0 && poll(&item, 1, 20) <= 0) continue;
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == closeWindow) {
          ++closeRequests;
          if (event.xclient.window == window) kill(child, SIGUSR1);
        }
      }
    }
    XCloseDisplay(display);
  });
  ready.get_future().wait();

  std::string image;
  // Waits up to 200 times 5 ms, about a second, for the child to show sleep as its image, the path
  // the closer is then given.
  for (int i = 0; i < 200 && image.find("sleep") == std::string::npos; ++i) {
    image = ProcessImagePath(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  CloseResult result = CloseAndTerminateProcess(child, image, {3000, 3000, 1000});
  stop = true;
  manager.join();
  unsetenv("DISPLAY");

  EXPECT_TRUE(result.ended) << result.error;
  EXPECT_EQ(closeRequests, 1);  // only the child's window, not the other one
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  // Only the manager thread sends SIGUSR1, so this proves that the close request ended the child
  // and not a signal from the closer.
  EXPECT_EQ(WTERMSIG(status), SIGUSR1);
}

}  // namespace
