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

}  // namespace
