// The tray of a desktop whose notification area is a StatusNotifierWatcher
// (all a Wayland desktop has): the item registers, and the menu opens where
// the host says, as the pointer position X reports is stale there.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/system/bus/BusConnection.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/tray/FakeTrayHost.h"
#include "platform/system/tray/SessionBus.h"
#include "platform/system/tray/StatusNotifierTray.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/x11/XDriver.h"
#include "platform/window/x11/X11WindowSystem.h"
#include "public/BrennTrayIcon.h"
#include "quorui/FakeFormComponent.h"
#include "quorui/core/QuorColorManager.h"
#include "quorui/menus/QuorPopupMenu.h"

namespace {

// The host's right click on the item, from a connection and thread of its
// own, as the item answers on the main loop.
std::thread ContextMenu(const std::string& address, const std::string& item, int x, int y) {
  return std::thread([=] {
    sd_bus* bus = nullptr;
    if (OpenSessionBus(address, &bus) < 0) return;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_call_method(bus, item.c_str(), StatusNotifierTray::kItemPath, StatusNotifierTray::kItemInterface,
                       "ContextMenu", &error, nullptr, "ii", x, y);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
  });
}

TEST(TrayMenuOnX11, TheItemRegistersWithTheWatcherAndItsMenuOpensWhereTheHostSays) {
  XDriver server;
  if (std::string missing = server.Start(XDriver::kWindowManager); !missing.empty())
    GTEST_SKIP() << missing << " is not available";
  UiTest::ResetLoop();
  PrivateBus daemon;
  FakeTrayHost host(daemon.Address());
  SessionBus bus(daemon.Address());
  ASSERT_TRUE(bus.Connected());
  StatusNotifierTray tray(bus);
  std::unique_ptr<WindowSystem> ws = server.OpenWindowSystem();
  {
    TApplication app(*ws);
    TQuorColorManager colours(nullptr);
    // The menu's owner stays hidden, as the main window does in the tray.
    TForm* form = PlainForm(app, 40, 40, 200, 100);
    auto* window = new FakeFormComponent(form);
    window->SetColorManaer(&colours);
    auto* menu = new TQuorPopupMenu(form);
    menu->SetDDForm(window);
    for (const char* c : {"Show", "Exit"}) menu->AddItem()->SetCaption(c);

    TBrennTrayIcon icon(nullptr, &tray);
    icon.OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbRight) menu->Popup(x, y, false);
    };
    TBitmap32 picture(16, 16);
    picture.Clear(0xFF3080C0);
    icon.SetIcon(picture);
    icon.SetVisible(true);
    const std::string registered = "Register(" + tray.ServiceName() + ")";
    ASSERT_TRUE(LoopUntil([&] {
      for (const std::string& call : host.Calls())
        if (call == registered) return true;
      return false;
    })) << "the item never registered with the watcher";

    // Away from the pointer, which the host's position must win over.
    server.MoveTo(5, 5);
    std::thread click = ContextMenu(daemon.Address(), tray.ServiceName(), 300, 200);
    const bool shown = LoopUntil([&] { return menu->MenuShowing(); });
    click.join();
    ASSERT_TRUE(shown) << "the host's click opened no menu";
    const uint64_t level = X11WindowHandle(*menu->LevelForm(0)->PlatformWindow());
    const TRect box = menu->OutAlphaBox();
    int x = 0, y = 0;
    EXPECT_TRUE(LoopUntil([&] {
      server.RootPosition(level, x, y);
      return x + box.Left == 300 && y + box.Top == 200;
    })) << "the menu's corner is at "
        << x + box.Left << "," << y + box.Top;
    menu->CloseMenu(false);
    // The closed level's window is freed from the loop: while its display is still open.
    UiTest::ResetLoop();
  }
  ws.reset();
}

}  // namespace
