// The desktop queries of the X11 backend on a private Xvfb under openbox, with
// no window of ours open: other programs' windows asked to close, the idle
// time, the monitor, and X errors kept to the connection that caused them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "XServer.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/process/ProcessCloser.h"
#include "platform/window/x11/X11DesktopSession.h"
#include "platform/window/x11/X11Errors.h"

namespace {

constexpr int kClosedWhenAsked = 7;

// A program of its own: one window that says whose it is and ends the
// program with kClosedWhenAsked when the window manager asks it to close.
[[noreturn]] void RunProgramWithAWindow(const std::string& name) {
  alarm(30);  // never outlives a broken test
  Display* d = XOpenDisplay(name.c_str());
  if (d == nullptr) _exit(2);
  XWindowId w = XCreateSimpleWindow(d, DefaultRootWindow(d), 20, 20, 160, 90, 0, 0, 0x3060A0);
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", XFalse);
  XSetWMProtocols(d, w, &deleteWindow, 1);
  long pid = getpid();
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", XFalse), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  XStoreName(d, w, "another program");
  XMapWindow(d, w);
  XFlush(d);
  for (XEvent e;;) {
    XNextEvent(d, &e);
    if (e.type == ClientMessage && Atom(e.xclient.data.l[0]) == deleteWindow) _exit(kClosedWhenAsked);
  }
}

class X11Desktop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new XServer;
    managed = server->Running() && server->StartWindowManager();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    if (!server->Running()) GTEST_SKIP() << server->Missing();
    if (!managed) GTEST_SKIP() << "openbox is not available";
  }
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  // The pids the window manager lists windows of (_NET_CLIENT_LIST, _NET_WM_PID).
  // weston lists no clients: there, the windows in its frames (WM_STATE) are the managed ones.
  static std::vector<long> ManagedPids() {
    Display* d = server->display();
    std::vector<long> pids;
    Atom wmPid = XInternAtom(d, "_NET_WM_PID", XFalse);
    Atom wmState = XInternAtom(d, "WM_STATE", XFalse);
    Atom clientList = XInternAtom(d, "_NET_CLIENT_LIST", XFalse);
    std::vector<long> windows = Property(DefaultRootWindow(d), clientList);
    if (server->UnderWeston()) {
      X11ErrorTrap trap(d);  // a frame may be gone
      for (XWindowId frame : Children(DefaultRootWindow(d)))
        for (XWindowId w : Children(frame))
          if (!Property(w, wmState).empty()) windows.push_back(long(w));
    }
    for (long w : windows)
      for (long pid : Property(XWindowId(w), wmPid)) pids.push_back(pid);
    return pids;
  }
  static std::vector<XWindowId> Children(XWindowId w) {
    XWindowId root, parent, *children = nullptr;
    unsigned n = 0;
    std::vector<XWindowId> out;
    if (XQueryTree(server->display(), w, &root, &parent, &children, &n) && children) {
      out.assign(children, children + n);
      XFree(children);
    }
    return out;
  }
  static std::vector<long> Property(XWindowId w, Atom property) {
    X11ErrorTrap trap(server->display());  // a listed window may be gone
    std::vector<long> values;
    Atom type = XNone;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(server->display(), w, property, 0, 1024, XFalse, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32)
      values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    if (data) XFree(data);
    return values;
  }
  static bool Managed(pid_t pid) {
    auto pids = ManagedPids();
    return std::find(pids.begin(), pids.end(), long(pid)) != pids.end();
  }

  // Starts the program and waits until the window manager manages its window.
  pid_t StartProgram() {
    const pid_t pid = fork();
    if (pid == 0) RunProgramWithAWindow(server->Name());
    children_.push_back(pid);
    for (int i = 0; i < 500 && !Managed(pid); ++i) usleep(20000);
    return Managed(pid) ? pid : 0;
  }
  // How the program ended: its exit code, or 128 + the signal, or -1 if it runs on.
  int Ending(pid_t pid, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 10) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(children_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

  static XServer* server;
  static bool managed;
  std::vector<pid_t> children_;
};
XServer* X11Desktop::server = nullptr;
bool X11Desktop::managed = false;

TEST_F(X11Desktop, OnlyTheWindowsOfTheGivenProcessAreAskedToClose) {
  const pid_t program = StartProgram();
  ASSERT_NE(program, 0) << "the window manager never listed the program's window";
  // A window of another process that would not survive a close request
  // (without WM_DELETE_WINDOW openbox would cut off our own connection).
  Display* d = server->display();
  XWindowId decoy = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 20, 80, 80, 0, 0, 0xA03030);
  long otherPid = 1;
  XChangeProperty(d, decoy, XInternAtom(d, "_NET_WM_PID", XFalse), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&otherPid), 1);
  XMapWindow(d, decoy);
  server->Sync();
  for (int i = 0; i < 500 && !Managed(1); ++i) usleep(20000);
  ASSERT_TRUE(Managed(1));

  auto desktop = CreateX11DesktopSession(server->Name());
  EXPECT_EQ(desktop->AskWindowsToClose({program + 100000}), 0);  // a process without windows
  EXPECT_EQ(desktop->AskWindowsToClose({}), 0);
  EXPECT_EQ(desktop->AskWindowsToClose({program}), 1);
  EXPECT_EQ(Ending(program), kClosedWhenAsked);
  for (int i = 0; i < 500 && Managed(program); ++i) usleep(20000);
  EXPECT_FALSE(Managed(program));
  EXPECT_TRUE(Managed(1));  // the decoy was left alone
  XDestroyWindow(d, decoy);
  server->Sync();
}

// The whole close: the window is asked first and the program ends on its own,
// long before SIGTERM would come.
TEST_F(X11Desktop, ClosingAProgramAsksItsWindowBeforeAnySignal) {
  const pid_t program = StartProgram();
  ASSERT_NE(program, 0);
  auto desktop = CreateX11DesktopSession(server->Name());
  const CloseResult result = CloseAndTerminateProcess(program, {}, {5000, 3000, 1000}, desktop.get());
  EXPECT_TRUE(result.ended) << result.error;
  EXPECT_EQ(Ending(program), kClosedWhenAsked);
}

TEST_F(X11Desktop, IdleTimeAndMonitorOffWithoutAWindowOfOurs) {
  auto desktop = CreateX11DesktopSession(server->Name());
  if (server->UnderWeston()) {
    // Xwayland has neither: both say so rather than answer something.
    uint64_t idle = 77;
    std::string error;
    EXPECT_FALSE(desktop->IdleMilliseconds(idle));
    EXPECT_EQ(idle, 77u);
    EXPECT_FALSE(desktop->MonitorOff(error));
    EXPECT_EQ(error, "the display has no power management");
    GTEST_SKIP() << "under weston: Xwayland has no MIT-SCREEN-SAVER and no DPMS; the idle count is untested";
  }
  uint64_t before = 0, later = 0, afterInput = 0;
  ASSERT_TRUE(desktop->IdleMilliseconds(before));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(desktop->IdleMilliseconds(later));
  EXPECT_GE(later, before + 250);  // no input meanwhile: the count goes on
  server->MoveTo(200, 200);
  ASSERT_TRUE(desktop->IdleMilliseconds(afterInput));
  EXPECT_LT(afterInput, later);  // input starts it over

  Display* d = server->display();
  int eventBase = 0, errorBase = 0;
  std::string error;
  if (DPMSQueryExtension(d, &eventBase, &errorBase) && DPMSCapable(d)) {
    ASSERT_TRUE(desktop->MonitorOff(error)) << error;
    CARD16 level = 0;
    BOOL enabled = 0;
    ASSERT_TRUE(DPMSInfo(d, &level, &enabled));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(level, DPMSModeOff);
    server->MoveTo(210, 210);  // input wakes the monitor again
  } else {
    EXPECT_FALSE(desktop->MonitorOff(error));
    EXPECT_EQ(error, "the display has no power management");
  }
}

// Without a display, or with one that cannot be reached, every query says it
// cannot, and nothing fails hard.
TEST(X11DesktopWithoutDisplay, EveryQueryAnswersThatItCannot) {
  for (const char* display : {"", ":59999"}) {
    SCOPED_TRACE(display);
    EnvGuard env;
    env.Set("DISPLAY", nullptr);
    auto desktop = CreateX11DesktopSession(display);
    uint64_t ms = 77;
    EXPECT_FALSE(desktop->IdleMilliseconds(ms));
    EXPECT_EQ(ms, 77u);
    std::string error;
    EXPECT_FALSE(desktop->MonitorOff(error));
    EXPECT_EQ(error, "no display");
    EXPECT_EQ(desktop->AskWindowsToClose({getpid()}), 0);
  }
}

// Two connections on two threads, each in its own trap: the failing requests
// of one never show in the other's trap, and nothing ends the program.
TEST(X11ErrorTrapTest, EachConnectionCatchesOnlyItsOwnErrors) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  Display* failing = XOpenDisplay(server.Name().c_str());
  Display* clean = XOpenDisplay(server.Name().c_str());
  ASSERT_TRUE(failing && clean);
  int caught = 0, stray = 0;
  std::thread other([&] {
    for (int i = 0; i < 300; ++i) {
      X11ErrorTrap trap(failing);
      XWindowAttributes a;
      XGetWindowAttributes(failing, XWindowId(0x7FFFFF0), &a);  // no such window
      caught += trap.Failed();
    }
  });
  for (int i = 0; i < 300; ++i) {
    X11ErrorTrap trap(clean);
    XWindowAttributes a;
    XGetWindowAttributes(clean, DefaultRootWindow(clean), &a);
    stray += trap.Failed();
  }
  other.join();
  EXPECT_EQ(caught, 300);
  EXPECT_EQ(stray, 0);
  XCloseDisplay(failing);
  XCloseDisplay(clean);
}

}  // namespace
