/*
 * Publishes the tray icon as a D-Bus object and keeps its registration in step with the watcher.
 * Apply() stores the record that the property getters read when a host asks, and Register()
 * requests a bus name and then announces it. Method calls and bus signals enter through
 * StatusNotifierAccess, and what the owner must hear is posted to the main loop by Later(). A
 * refusal or a change of watcher ends the registration, after which the owner has to add the icon
 * again. The SessionBus must outlive the tray, whose destructor still uses it.
 */
#include "platform/system/tray/StatusNotifierTray.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/base/ProgramIdentity.h"
#include "platform/runtime/EventLoop.h"

namespace {

// Shared by the trays of this process and counted up for each new name, so that two items do not
// ask for the same one.
std::atomic<int> itemCount{0};

// Writes an array with one (width, height, bytes) entry, or with no entry for an empty bitmap.
// Containers are closed in the reverse order of opening. A negative result goes back through the
// property getter to sd-bus, which then answers with an error.
int AppendPixmaps(sd_bus_message* reply, const TBitmap32& icon) {
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  if (r < 0 || icon.Empty()) return r < 0 ? r : sd_bus_message_close_container(reply);
  r = sd_bus_message_open_container(reply, 'r', "iiay");
  if (r < 0) return r;
  r = sd_bus_message_append(reply, "ii", icon.Width(), icon.Height());
  if (r < 0) return r;
  // ARGB32 in network byte order, one pixel after the other.
  std::string bytes(size_t(icon.Width()) * size_t(icon.Height()) * 4, '\0');
  // Shifts give the same byte order on any machine: pixel 0x80FF4020 is stored as 80 FF 40 20,
  // alpha first.
  for (size_t i = 0; i < bytes.size() / 4; ++i) {
    uint32_t pixel = icon.Bits()[i];
    bytes[i * 4] = char(pixel >> 24);
    bytes[i * 4 + 1] = char(pixel >> 16);
    bytes[i * 4 + 2] = char(pixel >> 8);
    bytes[i * 4 + 3] = char(pixel);
  }
  r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
  if (r < 0) return r;
  r = sd_bus_message_close_container(reply);
  if (r < 0) return r;
  return sd_bus_message_close_container(reply);
}

}  // namespace

struct StatusNotifierAccess {
  static StatusNotifierTray* Of(void* data) { return static_cast<StatusNotifierTray*>(data); }

  static int String(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                    void* data, sd_bus_error*) {
    StatusNotifierTray* tray = Of(data);
    // IconName is also served here and matches none of the branches, so it is answered with an
    // empty string and the picture comes from IconPixmap.
    std::string value;
    if (strcmp(property, "Category") == 0) value = "ApplicationStatus";
    if (strcmp(property, "Id") == 0) value = Program().command;
    if (strcmp(property, "Title") == 0) value = Program().name;
    if (strcmp(property, "Status") == 0) value = tray->added_ ? "Active" : "Passive";
    return sd_bus_message_append(reply, "s", value.c_str());
  }
  static int Pixmap(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                    sd_bus_error*) {
    return AppendPixmaps(reply, Of(data)->record_.icon);
  }
  static int ToolTip(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
                     sd_bus_error*) {
    const TrayIconRecord& record = Of(data)->record_;
    int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0) r = sd_bus_message_append(reply, "s", "");
    if (r >= 0) r = AppendPixmaps(reply, TBitmap32());
    // The text counts only while NIF_TIP is set, even if the record still holds one. It goes into
    // the tooltip's title field; its icon and description fields stay empty.
    std::string tip = (record.flags & NIF_TIP) != 0 ? record.tip : std::string();
    if (r >= 0) r = sd_bus_message_append(reply, "ss", tip.c_str(), "");
    if (r >= 0) r = sd_bus_message_close_container(reply);
    return r;
  }
  static int Bool(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                  sd_bus_error*) {
    // sd-bus takes a boolean as an int. False says that the item is more than a menu, so hosts can
    // send Activate for a click.
    return sd_bus_message_append(reply, "b", 0);
  }
  static int Window(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                    sd_bus_error*) {
    return sd_bus_message_append(reply, "i", 0);
  }
  static int Method(sd_bus_message* m, void* data, sd_bus_error*) {
    StatusNotifierTray* tray = Of(data);
    const char* member = sd_bus_message_get_member(m);
    // Scroll carries an int and a string, so it is answered before the read of two ints below,
    // which would fail on it.
    if (strcmp(member, "Scroll") == 0) return sd_bus_reply_method_return(m, "");
    int x = 0, y = 0;
    int r = sd_bus_message_read(m, "ii", &x, &y);
    if (r < 0) return r;
    // The host gets its answer first; Click() only posts the input, so a menu opened by the owner
    // does not keep the host waiting.
    r = sd_bus_reply_method_return(m, "");
    if (strcmp(member, "Activate") == 0) tray->Click(TrayButton::Left, x, y);
    if (strcmp(member, "SecondaryActivate") == 0) tray->Click(TrayButton::Middle, x, y);
    if (strcmp(member, "ContextMenu") == 0) tray->Click(TrayButton::Right, x, y);
    return r;
  }
  // The answers to our name request and to the registration: only a refusal matters.
  static int CallReply(sd_bus_message* m, void* data, sd_bus_error*) {
    if (sd_bus_message_is_method_error(m, nullptr)) Of(data)->RegistrationFailed();
    return 0;
  }
  static int NameOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
    // An empty new owner means the watcher left the bus. A handover straight to another owner
    // counts as present and still ends the old registration.
    Of(data)->WatcherChanged(newOwner != nullptr && *newOwner != '\0');
    return 0;
  }
};

namespace {

// sd-bus keeps using this table after the object is added, so it has to be static. The CONST flag
// promises a value that does not change; the icon and tooltip lack it, and Apply() announces their
// changes with NewIcon and NewToolTip.
const sd_bus_vtable kItemVTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", StatusNotifierAccess::String, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", StatusNotifierAccess::String, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", StatusNotifierAccess::String, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", StatusNotifierAccess::String, 0, 0),
    SD_BUS_PROPERTY("WindowId", "i", StatusNotifierAccess::Window, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", StatusNotifierAccess::String, 0, 0),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", StatusNotifierAccess::Pixmap, 0, 0),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", StatusNotifierAccess::ToolTip, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", StatusNotifierAccess::Bool, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", StatusNotifierAccess::Method, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", StatusNotifierAccess::Method, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", StatusNotifierAccess::Method, 0),
    SD_BUS_METHOD("Scroll", "is", "", StatusNotifierAccess::Method, 0),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END};

}  // namespace

StatusNotifierTray::StatusNotifierTray(SessionBus& bus) : bus_(bus), alive_(std::make_shared<bool>(true)) {
  if (!bus_.Connected()) return;
  sd_bus* b = bus_.Bus();
  sd_bus_add_object_vtable(b, &objectSlot_, kItemPath, kItemInterface, kItemVTable, this);
  // Only the watcher's changes: a match on the first argument.
  std::string rule =
      std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") + kWatcher +
      "'";
  sd_bus_add_match(b, &watchSlot_, rule.c_str(), StatusNotifierAccess::NameOwnerChanged, this);
  // Asked after the match is in place: a watcher that appears between the two steps is still
  // reported by the signal.
  watcherPresent_ = bus_.NameHasOwner(kWatcher);
}

StatusNotifierTray::~StatusNotifierTray() {
  // The name is released while the connection is still in use; then the slots go, since their
  // callbacks hold this object as a bare pointer.
  Unregister();
  DropPendingCalls();
  sd_bus_slot_unref(watchSlot_);
  sd_bus_slot_unref(objectSlot_);
}

bool StatusNotifierTray::Apply(TrayMessage message, const TrayIconRecord& record) {
  if (!bus_.Connected()) return false;
  TrayIconRecord old = std::move(record_);
  // Stored before the message is looked at, so the getters see the new record even when the call
  // returns false. The old one is kept for the comparison in NIM_MODIFY.
  record_ = record;
  switch (message) {
    case TrayMessage::NIM_ADD:
      if (added_) return false;
      added_ = Register();
      return added_;
    case TrayMessage::NIM_DELETE:
      if (!added_) return false;
      Unregister();
      return true;
    case TrayMessage::NIM_MODIFY:
      if (!added_) return false;
      // The sizes are compared first, so memcmp runs only on two bitmaps of equal size and not on
      // empty ones. A 16 x 16 icon compares 1024 bytes. An unchanged picture sends no signal,
      // which spares hosts from fetching it again.
      if (old.icon.Width() != record_.icon.Width() || old.icon.Height() != record_.icon.Height() ||
          (!record_.icon.Empty() && memcmp(old.icon.Bits(), record_.icon.Bits(),
                                           size_t(record_.icon.Width()) * record_.icon.Height() * 4) != 0))
        Emit("NewIcon");
      if (old.tip != record_.tip || (old.flags & NIF_TIP) != (record_.flags & NIF_TIP)) Emit("NewToolTip");
      return true;
  }
  return false;
}

// Takes a name of our own and hands it to the watcher; false without one.
// Neither call is waited for: the bus delivers our messages in order, so the
// name is ours before the watcher hears of it, and a refusal of either comes
// back later (RegistrationFailed).
bool StatusNotifierTray::Register() {
  if (!HostPresent()) return false;
  sd_bus* b = bus_.Bus();
  // NIM_DELETE leaves earlier calls pending; a late refusal of one of them must not be taken for a
  // refusal of this registration.
  DropPendingCalls();
  // Process 4321 asks for org.kde.StatusNotifierItem-4321-1 first. Unregister() clears the name,
  // so adding the icon again takes the next number instead of one whose release may still be under
  // way.
  if (serviceName_.empty()) {
    std::string name =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++itemCount);
    if (sd_bus_request_name_async(b, &nameSlot_, name.c_str(), 0, StatusNotifierAccess::CallReply, this) < 0)
      return false;
    serviceName_ = name;
  }
  int r = sd_bus_call_method_async(b, &registerSlot_, kWatcher, "/StatusNotifierWatcher", kWatcher,
                                   "RegisterStatusNotifierItem", StatusNotifierAccess::CallReply, this, "s",
                                   serviceName_.c_str());
  bus_.ScheduleProcess();
  if (r < 0) {
    // The name was already requested, so it is given back.
    Unregister();
    return false;
  }
  return true;
}

void StatusNotifierTray::DropPendingCalls() {
  // Unreferencing a pending call's slot cancels it: its answer is never delivered.
  nameSlot_ = sd_bus_slot_unref(nameSlot_);
  registerSlot_ = sd_bus_slot_unref(registerSlot_);
}

void StatusNotifierTray::RegistrationFailed() {
  // Both calls can fail, and an answer can come after the icon was deleted; only the first refusal
  // of an added icon is reported.
  if (!added_) return;
  // Set before the owner is told: HostPresent() is then false, and an owner that retries from
  // OnAddFailed gets false from Register() until the watcher changes.
  refused_ = true;
  Unregister();
  // Told from the loop, as everything the bus delivers.
  Later([this] { RaiseAddFailed(); });
}

// Giving the name up is how an item leaves: the watcher sees it go.
void StatusNotifierTray::Unregister() {
  added_ = false;
  if (serviceName_.empty() || !bus_.Connected()) return;
  sd_bus_release_name_async(bus_.Bus(), nullptr, serviceName_.c_str(), nullptr, nullptr);
  bus_.ScheduleProcess();
  serviceName_.clear();
}

void StatusNotifierTray::Emit(const char* signal) {
  sd_bus_emit_signal(bus_.Bus(), kItemPath, kItemInterface, signal, "");
}

// What the bus delivers is passed on from the loop, not from inside sd-bus:
// the owner may call the bus again or open a modal menu.
void StatusNotifierTray::Later(std::function<void()> fn) {
  // The posted call holds only a weak pointer, so it does nothing if the tray is destroyed before
  // the loop reaches it.
  std::weak_ptr<bool> alive = alive_;
  EventLoop::Main().Post([alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void StatusNotifierTray::WatcherChanged(bool present) {
  // The state changes at once while the owner is told later, so HostPresent() is already right
  // when the owner's handler runs. A new watcher also clears an earlier refusal.
  watcherPresent_ = present;
  refused_ = false;
  // The item was registered with the watcher that went: a new one knows
  // nothing of it, so the item counts as not added and is added afresh.
  if (added_) {
    // Answers meant for the old registration are cancelled before its name is released.
    DropPendingCalls();
    Unregister();
  }
  Later([this, present] {
    if (present)
      RaiseHostStarted();
    else
      RaiseHostLost();
  });
}

// Hosts tell a finished click; the component wants the press and the release.
void StatusNotifierTray::Click(TrayButton button, int x, int y) {
  // Activate at (100, 20) becomes a left ButtonDown and then a left ButtonUp, both at (100, 20).
  // The host tells no modifier keys here, so shift stays 0.
  TrayInput input;
  input.button = button;
  input.x = x;
  input.y = y;
  Later([this, input]() mutable {
    input.kind = TrayInput::ButtonDown;
    Raise(input);
    input.kind = TrayInput::ButtonUp;
    Raise(input);
  });
}
