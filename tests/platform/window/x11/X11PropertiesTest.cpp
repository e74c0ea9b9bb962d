// The property writer against the server, read back through the reader and
// through Xlib itself, on a bare Xvfb.
#include <gtest/gtest.h>

#include <string>

#include "XServer.h"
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
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), (std::vector<long>{7, 0x7fffffff, 0}));
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {42});
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), std::vector<long>{42});
  SetCardinalProperty(d_, window_, list, XA_CARDINAL, {43, 44}, PropertyWrite::Append);
  EXPECT_EQ(CardinalProperty(d_, window_, list, XA_CARDINAL), (std::vector<long>{42, 43, 44}));

  const Atom atoms = Intern("TEST_ATOMS");
  SetCardinalProperty(d_, window_, atoms, XA_ATOM, {long(XA_STRING), long(list)});
  EXPECT_EQ(Read(atoms).type, XA_ATOM);
  EXPECT_EQ(Read(atoms).format, 32);
  EXPECT_EQ(CardinalProperty(d_, window_, atoms, XA_ATOM), (std::vector<long>{long(XA_STRING), long(list)}));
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
  EXPECT_EQ(CardinalProperty(d_, window_, stamp, XA_CARDINAL), std::vector<long>{5});
}

}  // namespace
