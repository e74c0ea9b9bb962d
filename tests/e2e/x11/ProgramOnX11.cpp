/*
 * Drives the real program in end-to-end tests: it runs an X server, window manager and compositor
 * once for the suite, starts the program on them, and works it with synthetic mouse and key
 * events. What the program did is judged from outside, by window manager properties on the root
 * window, the window tree, and pixels read off the screen. Most actions are asynchronous, so
 * helpers click and then go through Wait, which also serves the test's notification area between
 * checks. StartWithWindow has to succeed before helpers that place controls in the main window are
 * used, because it sets main_.
 */
#include "ProgramOnX11.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "MainWindowLayout.h"

using namespace std::chrono_literals;

// Shared by the tests of a suite: made in SetUpTestSuite, deleted in TearDownTestSuite, while
// tray_ and the program belong to a single test.
XServer* ProgramOnX11::server = nullptr;
bool ProgramOnX11::ready = false;

namespace {

std::string Property(Display* d, XWindowId w, const char* name, Atom type) {
  Atom actual;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length 256 counts 32-bit units, so up to 1024 bytes are read. A missing property or one of
  // another type gives an empty string.
  if (XGetWindowProperty(d, w, XInternAtom(d, name, XFalse), 0, 256, XFalse, type, &actual, &format, &count,
                         &rest, &data) == Success &&
      data != nullptr)
    text.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return text;
}

std::vector<XWindowId> WindowList(Display* d, XWindowId w, const char* name) {
  Atom actual;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::vector<XWindowId> list;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, XFalse), 0, 1024, XFalse, XA_WINDOW, &actual, &format,
                         &count, &rest, &data) == Success &&
      data != nullptr) {
    // Xlib hands 32-bit property items over as an array of C longs, 8 bytes each on 64-bit Linux,
    // so reading them as uint32_t would split the ids.
    const auto* ids = reinterpret_cast<const unsigned long*>(data);
    list.assign(ids, ids + count);
  }
  if (data) XFree(data);
  return list;
}

// The program's windows come and go while the test looks at them: a window
// gone meanwhile reads as not there instead of ending the test.
int IgnoreXErrors(Display*, XErrorEvent*) {
  // Xlib ignores the value returned. Its default handler would exit the process; with this one the
  // failed request just reports failure to its caller.
  return 0;
}

}  // namespace

void ProgramOnX11::SetUpTestSuite() {
  XSetErrorHandler(IgnoreXErrors);
  server = new XServer;
  // Each part needs the one before it, and the first failure stops the chain. Nothing fails here:
  // ready stays false and SetUp skips each test.
  ready = server->Running() && server->StartWindowManager() && server->StartCompositor();
}

void ProgramOnX11::TearDownTestSuite() {
  delete server;
  server = nullptr;
}

void ProgramOnX11::SetUp() {
  e2e::ProgramTest::SetUp();
  // GTEST_SKIP returns from SetUp, so tray_ stays null in a skipped test; TearDown still runs, and
  // resetting a null pointer does nothing.
  if (!ready) GTEST_SKIP() << "Xvfb, openbox or xcompmgr is not available";
  // The panel holding the icon sits at the top right, clear of the windows.
  tray_ = std::make_unique<TrayManager>(server->Name(), 900);
}

void ProgramOnX11::TearDown() {
  e2e::ProgramTest::TearDown();
  tray_.reset();
}

pid_t ProgramOnX11::StartProgram(const std::string& stderrName) {
  return Start({}, stderrName, e2e::kProgram, server->Name());
}

XWindowId ProgramOnX11::WaitForMainWindow(const std::string& stderrName) {
  std::vector<XWindowId> mains;
  // The list is fetched anew at each check, so the window returned is the one last seen viewable.
  // The empty test must come first, as it guards mains[0].
  if (!Wait([&] { return !(mains = Clients("Slumbra")).empty() && Viewable(mains[0]); }, 60s)) {
    ADD_FAILURE() << "no main window\n" << Output(stderrName) << Describe();
    return 0;
  }
  return mains[0];
}

std::string ProgramOnX11::Title(XWindowId w) {
  // The UTF-8 name is preferred; WM_NAME, accepted in whatever type it has, serves windows that
  // set no _NET_WM_NAME.
  std::string name = Property(X(), w, "_NET_WM_NAME", XInternAtom(X(), "UTF8_STRING", XFalse));
  return name.empty() ? Property(X(), w, "WM_NAME", AnyPropertyType) : name;
}

std::vector<XWindowId> ProgramOnX11::Clients(const std::string& title) {
  std::vector<XWindowId> found;
  for (XWindowId w : WindowList(X(), DefaultRootWindow(X()), "_NET_CLIENT_LIST"))
    if (Title(w) == title) found.push_back(w);
  return found;
}

// IsViewable needs the window and all its ancestors mapped, so a client inside an unmapped frame
// counts as not viewable. Both 0 and a window already gone give false.
bool ProgramOnX11::Viewable(XWindowId w) {
  XWindowAttributes attrs{};
  return w != 0 && XGetWindowAttributes(X(), w, &attrs) && attrs.map_state == IsViewable;
}

// Translates the window's own corner, since the position in its attributes is relative to the
// parent, which for a managed window can be the frame. A window that is gone gives 0,0.
TPoint ProgramOnX11::RootOf(XWindowId w) {
  int x = 0, y = 0;
  XWindowId child;
  XTranslateCoordinates(X(), w, DefaultRootWindow(X()), 0, 0, &x, &y, &child);
  return {x, y};
}

// Right and bottom are exclusive: a window at 100,50 sized 300x200 gives {100, 50, 400, 250}.
TRect ProgramOnX11::BoundsOf(XWindowId w) {
  XWindowAttributes attrs{};
  XGetWindowAttributes(X(), w, &attrs);
  const TPoint p = RootOf(w);
  return {p.X, p.Y, p.X + attrs.width, p.Y + attrs.height};
}

XWindowId ProgramOnX11::ActiveWindow() {
  const std::vector<XWindowId> active = WindowList(X(), DefaultRootWindow(X()), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active[0];
}

XWindowId ProgramOnX11::FocusClient() {
  XWindowId w = server->Focus();
  // Up to the window whose parent is the root or a window manager's frame.
  const std::vector<XWindowId> clients = WindowList(X(), DefaultRootWindow(X()), "_NET_CLIENT_LIST");
  // Focus can be None (0) or PointerRoot (1), neither of which is a window. The focus may also sit
  // on a child inside the client, hence the climb through the parents.
  while (w > 1) {
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return w;
    XWindowId root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(X(), w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // Directly below the root without being a client: an override-redirect window such as a menu.
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

const std::map<std::string, TPoint>& Layout() {
  // Built at the first call and kept. The points are offsets from a window's top left corner,
  // which In adds to its origin.
  static const std::map<std::string, TPoint> layout = MainWindowLayout();
  return layout;
}

bool ProgramOnX11::StartWithWindow(const std::string& stderrName) {
  // Appends, so lines already in the file stay. The temporary stream closes at the end of this
  // statement, so the settings are written out before the program starts.
  std::ofstream(ConfigFile(), std::ios::app)
      << "[Settings]\nLanguage=English\nShowFuture=0\nCheckNewVer=0\nNews=0\n";
  program_ = StartProgram(stderrName);
  if (program_ <= 0) return false;
  main_ = WaitForMainWindow(stderrName);
  if (main_ == 0) return false;
  if (!Wait([&] { return TrayIcon() != 0; }, 20s)) {
    ADD_FAILURE() << "the icon never docked" << Describe();
    return false;
  }
  return true;
}

TPoint ProgramOnX11::In(XWindowId w, const std::string& name) {
  const TPoint origin = RootOf(w);
  // An unknown name makes at() throw. For a window at 100,50 and a control at 30,20 the result is
  // 130,70; the origin is asked for on every call, so a moved window is followed.
  const TPoint c = Layout().at(name);
  return {origin.X + c.X, origin.Y + c.Y};
}

bool ProgramOnX11::Choose(const std::string& name) {
  const TPoint tl = At("summary-tl"), br = At("summary-br");
  const TRect summary{tl.X, tl.Y, br.X, br.Y};
  // Taken once, before the first click, so a change that arrives late from an earlier attempt
  // still counts. Choosing what is already chosen changes nothing and fails after three waits of
  // 10 s.
  const std::vector<uint32_t> before = Pixels(summary);
  for (int attempt = 0; attempt < 3; ++attempt) {
    Click(At(name));
    if (Wait([&] { return Pixels(summary) != before; }, 10s)) return true;
  }
  ADD_FAILURE() << name << " changed nothing" << Describe();
  return false;
}

bool ProgramOnX11::Step(const std::string& name, int times) {
  const TPoint tl = At("summary-tl"), br = At("summary-br");
  const TRect summary{tl.X, tl.Y, br.X, br.Y};
  for (int i = 0; i < times; ++i) {
    // Taken anew for each step, as each must change the summary again. A click is not repeated
    // here: if the first were merely late, the value would move two steps.
    const std::vector<uint32_t> before = Pixels(summary);
    Click(At(name));
    if (!Wait([&] { return Pixels(summary) != before; }, 10s)) {
      ADD_FAILURE() << name << ": step " << i << " changed nothing" << Describe();
      return false;
    }
  }
  return true;
}

XWindowId ProgramOnX11::WaitForDialog(const std::vector<XWindowId>& known) {
  XWindowId dialog = 0;
  if (!Wait(
          [&] {
            dialog = OtherClient(known);
            // The window manager's active window and the server's input focus are separate and can
            // change at different moments; keys reach the dialog once the focus is there.
            return dialog != 0 && ActiveWindow() == dialog && FocusClient() == dialog;
          },
          20s)) {
    ADD_FAILURE() << "no window of the program took the focus" << Describe();
    return 0;
  }
  return dialog;
}

void ProgramOnX11::Retype(TPoint edit, const std::string& text) {
  // Keys go to the control that has the focus when the program reads them.
  // The window manager holds a click on a window (its click-to-focus grab)
  // while keys pass on at once: keys sent right after the click can reach
  // the program before it, and go to the control focused before. Typing
  // waits until the click has given the edit its focus frame.
  const TRect box{edit.X - 20, edit.Y - 14, edit.X + 20, edit.Y + 14};
  const std::vector<uint32_t> before = Pixels(box);
  Click(edit);
  // The result is not checked: an edit that already had the focus may look the same after the
  // click, and typing then goes ahead after 10 s.
  Wait([&] { return Pixels(box) != before; }, 10s);
  // Ctrl+A selects the old text so that the first character typed replaces it. With an empty text
  // nothing is typed and the old text stays, selected.
  server->Key(XK_Control_L, true);
  Tap(XK_a);
  server->Key(XK_Control_L, false);
  Type(text);
}

XWindowId ProgramOnX11::OtherClient(const std::vector<XWindowId>& known) {
  std::vector<XWindowId> clients = WindowList(X(), DefaultRootWindow(X()), "_NET_CLIENT_LIST");
  // _NET_CLIENT_LIST runs from the oldest client to the newest, so it is searched from the end.
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if (std::find(known.begin(), known.end(), *it) == known.end() && Viewable(*it)) return *it;
  return 0;
}

XWindowId ProgramOnX11::OtherUnmanaged(const std::vector<XWindowId>& known) {
  XWindowId root, parent, *children = nullptr;
  unsigned count = 0;
  XWindowId found = 0;
  if (!XQueryTree(X(), DefaultRootWindow(X()), &root, &parent, &children, &count)) return 0;
  // XQueryTree lists children bottom to top, so counting down finds the topmost match. The index
  // is tested before it is decremented: a count of 3 visits 2, 1, 0, and a count of 0 visits none.
  for (unsigned i = count; i-- > 0 && found == 0;) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(X(), children[i], &a) || a.map_state != IsViewable || !a.override_redirect)
      continue;
    // The panel, and the window manager's own 1x1 window off the screen.
    if (children[i] == tray_->Window() || a.x < 0 || a.y < 0) continue;
    if (std::find(known.begin(), known.end(), children[i]) == known.end()) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

bool ProgramOnX11::KeptAbove(XWindowId w) {
  const Atom above = XInternAtom(X(), "_NET_WM_STATE_ABOVE", XFalse);
  Atom actual;
  int format;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(X(), w, XInternAtom(X(), "_NET_WM_STATE", XFalse), 0, 64, XFalse, XA_ATOM, &actual,
                         &format, &count, &rest, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    // The property holds a list of states, so the atom may stand anywhere in it; a window without
    // the property gives false.
    found = std::find(atoms, atoms + count, above) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

std::string ProgramOnX11::Describe() {
  std::ostringstream out;
  out << "\nactive " << ActiveWindow() << " focus " << server->Focus() << "\n";
  XWindowId root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(X(), DefaultRootWindow(X()), &root, &parent, &children, &count)) return out.str();
  // Top-level windows bottom to top; a frame's client is its child.
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(X(), children[i], &a) || a.map_state != IsViewable) continue;
    out << "  " << children[i] << (a.override_redirect ? " override" : "") << " " << a.width << "x"
        << a.height << "+" << a.x << "+" << a.y;
    // The window itself is included because an override-redirect window has no frame around it,
    // and its title and class are its own.
    std::vector<XWindowId> inner{children[i]};
    XWindowId r2, p2, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(X(), children[i], &r2, &p2, &kids, &n)) {
      inner.insert(inner.end(), kids, kids + n);
      if (kids) XFree(kids);
    }
    for (XWindowId w : inner) {
      XClassHint hint{};
      const std::string title = Title(w);
      if (XGetClassHint(X(), w, &hint)) {
        out << " [" << w << " \"" << title << "\" " << (hint.res_class ? hint.res_class : "") << "]";
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      } else if (!title.empty()) {
        out << " [" << w << " \"" << title << "\"]";
      }
    }
    out << "\n";
  }
  if (children) XFree(children);
  return out.str();
}

void ProgramOnX11::Click(TPoint p, int button) {
  server->MoveTo(p.X, p.Y);
  server->Button(button, true);
  server->Button(button, false);
  server->Sync();
}

void ProgramOnX11::Tap(unsigned long keysym) {
  server->Key(keysym, true);
  server->Key(keysym, false);
  server->Sync();
}

void ProgramOnX11::Type(const std::string& text) {
  for (char c : text) {
    // A character on the key's second level (a capital) is typed with Shift held.
    const KeySym sym = static_cast<unsigned char>(c);
    const KeyCode code = XKeysymToKeycode(X(), sym);
    // Latin-1 keysyms equal the character codes. For 'A' (0x41) the key's first level is 'a'
    // (0x61), which differs, so Shift is held; for 'a' they match and it is not.
    const bool shift = code != 0 && XkbKeycodeToKeysym(X(), code, 0, 0) != sym;
    if (shift) server->Key(XK_Shift_L, true);
    Tap(sym);
    if (shift) server->Key(XK_Shift_L, false);
  }
}

bool ProgramOnX11::Wait(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return e2e::WaitFor(
      [&] {
        // Polled before the check, so that an icon docking now is seen by it. tray_ is null in a
        // test that removes the panel.
        if (tray_) tray_->Poll();
        return done();
      },
      limit);
}

std::vector<uint32_t> ProgramOnX11::Pixels(TRect r) {
  std::vector<uint32_t> pixels;
  // Read from the root, so whatever is on the screen in the rectangle counts, row by row from the
  // top left. An empty result means the picture could not be read.
  XImage* img = XGetImage(X(), DefaultRootWindow(X()), r.Left, r.Top, unsigned(r.Width()),
                          unsigned(r.Height()), AllPlanes, ZPixmap);
  if (!img) return pixels;
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x) pixels.push_back(uint32_t(XGetPixel(img, x, y)));
  XDestroyImage(img);
  return pixels;
}

TBitmap32 ProgramOnX11::Screen() {
  XWindowAttributes root{};
  XGetWindowAttributes(X(), DefaultRootWindow(X()), &root);
  TBitmap32 screen = server->ReadWindow(DefaultRootWindow(X()), root.width, root.height);
  // The root has no alpha: every pixel is opaque.
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) screen.SetPixel(x, y, screen.Pixel(x, y) | 0xFF000000u);
  return screen;
}

void ProgramOnX11::Shot(const std::string& name) {
  // The program draws what it was told a moment later: the picture is taken
  // once two looks a little apart agree (or after a few seconds regardless).
  TBitmap32 screen = Screen();
  for (int i = 0; i < 30; ++i) {
    // A condition that is never true makes this a plain pause; 30 rounds give 4.5 s of pauses at
    // most.
    e2e::WaitFor([] { return false; }, 150ms);
    TBitmap32 again = Screen();
    const bool same =
        std::equal(screen.Bits(), screen.Bits() + screen.Width() * screen.Height(), again.Bits());
    // Each picture is compared with the one just before it, not with the first, so a change that
    // ends midway still settles.
    screen = std::move(again);
    if (same) break;
  }
  // The running test's name keeps pictures of different tests apart; there is none outside a test,
  // so Shot must be called from within one.
  SaveScreenshot(
      screen,
      "e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name);
}
