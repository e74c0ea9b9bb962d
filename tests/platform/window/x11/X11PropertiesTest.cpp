// The property writer against the server, read back through the reader and
// through Xlib itself, on a bare Xvfb.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "XServer.h"
#include "platform/window/x11/X11Errors.h"
#include "platform/window/x11/X11Properties.h"

namespace {

class X11PropertyWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "Xvfb is not available";
    d_ = server_.display();
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(d_, window_, PropertyChangeMask);
  }
  void TearDown() override {
    if (window_ != 0) XDestroyWindow(d_, window_);
  }
  Atom Intern(const char* name) { return XInternAtom(d_, name, XFalse); }
  // The raw property: its type, format and bytes.
  struct Raw {
    Atom type = 0;
    int format = 0;
    std::string bytes;
  };
  Raw Read(Atom property) {
    Raw raw;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d_, window_, property, 0, 1 << 16, XFalse, AnyPropertyType, &raw.type, &raw.format,
                       &count, &after, &data);
    if (data != nullptr) {
      raw.bytes.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return raw;
  }

  XServer server_;
  Display* d_ = nullptr;
  XWindowId window_ = 0;
};

TEST_F(X11PropertyWriter, ItemsAreReplacedOrAppendedAndReadBackAsWritten) {
  const Atom list = Intern("TEST_LIST");
  // Xlib takes 32-bit items as longs; the writer hands them over that way.
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {7, 0x7fffffff, 0});
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), (std::vector<uint32_t>{7, 0x7fffffff, 0}));
  // The top bit set: Xlib hands it over as a negative long, the reader as the number it is.
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {long(0xFFFFFFFFu), long(0x80000000u)});
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL),
            (std::vector<uint32_t>{0xFFFFFFFFu, 0x80000000u}));
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {42});
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), std::vector<uint32_t>{42});
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {43, 44}, PropertyWrite::Append);
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), (std::vector<uint32_t>{42, 43, 44}));

  const Atom atoms = Intern("TEST_ATOMS");
  SetCardinalProperty(d_, window_, atoms, XA_ATOM, {long(XA_STRING), long(list)});
  EXPECT_EQ(Read(atoms).type, XA_ATOM);
  EXPECT_EQ(Read(atoms).format, 32);
  EXPECT_EQ(CardinalProperty(d_, window_, atoms, XA_ATOM),
            (std::vector<uint32_t>{uint32_t(XA_STRING), uint32_t(list)}));
}

TEST_F(X11PropertyWriter, BytesAreWrittenWhole) {
  const Atom utf8 = Intern("UTF8_STRING");
  const Atom name = Intern("_NET_WM_NAME");
  const std::string text("Grüße\0and after", 16);  // an embedded zero is data, not the end
  SetByteProperty(d_, window_, name, utf8, text);
  Raw raw = Read(name);
  EXPECT_EQ(raw.type, utf8);
  EXPECT_EQ(raw.format, 8);
  EXPECT_EQ(raw.bytes, text);
  SetByteProperty(d_, window_, name, XA_STRING, "");
  raw = Read(name);
  EXPECT_EQ(raw.type, XA_STRING);
  EXPECT_EQ(raw.bytes, "");
}

// What another client wrote is read only as the type and format asked for.
TEST_F(X11PropertyWriter, AnotherTypeOrFormatReadsAsNothing) {
  const Atom p = Intern("TEST_FOREIGN");
  const Atom utf8 = Intern("UTF8_STRING");
  const unsigned char bytes[16] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  struct Case {
    const char* what;
    Atom type;
    int format;
    int items;
  } cases[] = {
      {"atoms for cardinals", XA_ATOM, 32, 4},
      {"16-bit cardinals", XA_CARDINAL, 16, 8},
      {"8-bit cardinals", XA_CARDINAL, 8, 16},
      {"32-bit text", utf8, 32, 4},
      {"16-bit text", utf8, 16, 8},
      {"text of another type", XA_STRING, 8, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.format == 32) {
      const std::vector<long> items{1, 2, 3, 4};
      XChangeProperty(d_, window_, p, c.type, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(items.data()), c.items);
    } else {
      XChangeProperty(d_, window_, p, c.type, c.format, PropModeReplace, bytes, c.items);
    }
    EXPECT_EQ(CardinalProperty(d_, window_, p, XA_CARDINAL), std::vector<uint32_t>{});
    EXPECT_EQ(ByteProperty(d_, window_, p, utf8), "");
  }
  // The same bytes as asked for are read.
  XChangeProperty(d_, window_, p, utf8, 8, PropModeReplace, bytes, 4);
  EXPECT_EQ(ByteProperty(d_, window_, p, utf8), std::string("\x01\0\0\0", 4));
}

// Appending nothing leaves the property as it was but still reports a change,
// which is how a client learns the server's time.
TEST_F(X11PropertyWriter, AppendingNothingIsReportedAndChangesNothing) {
  const Atom stamp = Intern("TEST_STAMP");
  SetCardinalProperty(d_, window_, stamp, XA_CARDINAL, {5});
  server_.Sync();
  XEvent e;
  while (XCheckTypedWindowEvent(d_, window_, PropertyNotify, &e)) {
  }
  SetCardinalProperty(d_, window_, stamp, XA_CARDINAL, {}, PropertyWrite::Append);
  server_.Sync();
  ASSERT_TRUE(XCheckTypedWindowEvent(d_, window_, PropertyNotify, &e));
  EXPECT_EQ(e.xproperty.atom, stamp);
  EXPECT_NE(e.xproperty.time, 0u);
  EXPECT_EQ(CardinalProperty(d_, window_, stamp, XA_CARDINAL), std::vector<uint32_t>{5});
}

// A list longer than Xlib's buffer (a window icon) written just after the
// server went away: the write returns and the connection reads as lost, where
// Xlib alone would spin in its copy loop for ever. The writer is a child
// process, so a write that never returns can be ended.
TEST(X11PropertyWriterLost, ALongListWrittenToAGoneServerReturns) {
  XServer server;
  if (!server.Running()) GTEST_SKIP() << server.Missing();
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    Display* d = XOpenDisplay(server.Name().c_str());
    if (d == nullptr) _exit(3);
    KeepX11ConnectionOnLoss(d);
    const XWindowId w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", XFalse);
    const std::vector<long> items(3 * 48 * 48 + 64 * 64, 0x7f102030);
    SetCardinalProperty(d, w, icon, XA_CARDINAL, items);
    XSync(d, XFalse);
    if (X11ConnectionLost(d)) _exit(4);
    char c = 0;
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(5);
    SetCardinalProperty(d, w, icon, XA_CARDINAL, items);
    _exit(X11ConnectionLost(d) ? 0 : 6);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const std::string name = server.Name();
  server.Kill();
  // Under weston the X server is its Xwayland, killed with it but gone only
  // once the system has ended it: the write must meet a server that is gone.
  for (int i = 0; i < 300; ++i) {
    Display* probe = XOpenDisplay(name.c_str());
    if (probe == nullptr) break;
    XCloseDisplay(probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(write(go[1], &c, 1), 1);
  // Generous for a loaded machine; the write either returns or never does.
  int status = -1;
  for (int i = 0; i < 300 && waitpid(writer, &status, WNOHANG) != writer; ++i) {
    status = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (status == -1) {
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  ASSERT_NE(status, -1) << "the write did not return";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
