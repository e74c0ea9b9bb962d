/*
 * Binds the librsvg calls at run time, once per process. StartLoadingRsvg leaves the load's
 * outcome in a shared future, and Rsvg waits on that future and hands out the calls or the error.
 */
#include "platform/svg/RsvgLibrary.h"

#include <future>
#include <mutex>
#include <system_error>

#include "platform/base/SharedLibrary.h"

namespace {

struct LoadedRsvg {
  RsvgCalls calls{};
  std::string error;
  bool ok = false;
};

LoadedRsvg Load() {
  LoadedRsvg loaded;
  // Static, so the library object outlives this function: the pointers in calls lead into it.
  static SharedLibrary library({"librsvg-2.so.2"});
  RsvgCalls& c = loaded.calls;
  // GLib's and GObject's calls come from the libraries librsvg loaded.
  const bool bound =
      library.Loaded() && library.Bind(c.handle_new_from_data, "rsvg_handle_new_from_data") &&
      library.Bind(c.handle_get_intrinsic_size_in_pixels, "rsvg_handle_get_intrinsic_size_in_pixels") &&
      library.Bind(c.handle_get_intrinsic_dimensions, "rsvg_handle_get_intrinsic_dimensions") &&
      library.Bind(c.handle_has_sub, "rsvg_handle_has_sub") &&
      library.Bind(c.handle_render_document, "rsvg_handle_render_document") &&
      library.Bind(c.handle_render_layer, "rsvg_handle_render_layer") &&
      library.Bind(c.object_ref, "g_object_ref") && library.Bind(c.object_unref, "g_object_unref") &&
      library.Bind(c.error_free, "g_error_free");
  // One missing symbol fails the whole load; ok stays false, so Rsvg does not hand out a
  // half-filled table.
  if (!bound) {
    loaded.error = "the SVG library cannot be used: " + library.Error();
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

std::once_flag started;
// The load's result; the last reference, at the process's end, waits for a
// load still running.
std::shared_future<LoadedRsvg> load;

}  // namespace

void StartLoadingRsvg() {
  std::call_once(started, [] {
    try {
      // Without launch::async the load could be put off until the first get().
      load = std::async(std::launch::async, Load).share();
    } catch (const std::system_error&) {
      // No thread to be had: load here.
      std::promise<LoadedRsvg> now;
      now.set_value(Load());
      load = now.get_future().share();
    }
  });
}

const RsvgCalls* Rsvg(std::string* error) {
  StartLoadingRsvg();
  // The reference points into the future's shared state, so the returned pointer stays good while
  // load exists.
  const LoadedRsvg& loaded = load.get();
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.calls;
}
