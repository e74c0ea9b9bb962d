#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <string>

// The librsvg (and GLib) calls SVG documents make. librsvg brings GLib, GIO,
// Pango, libxml2 and ICU with it, whose loading and set-up take longer than
// the rest of a start; it is loaded on a thread of its own while the program
// opens its display and reads its settings.
struct RsvgCalls {
  RsvgHandle* (*handle_new_from_data)(const guint8*, gsize, GError**);
  gboolean (*handle_get_intrinsic_size_in_pixels)(RsvgHandle*, gdouble*, gdouble*);
  void (*handle_get_intrinsic_dimensions)(RsvgHandle*, gboolean*, RsvgLength*, gboolean*, RsvgLength*,
                                          gboolean*, RsvgRectangle*);
  gboolean (*handle_has_sub)(RsvgHandle*, const char*);
  gboolean (*handle_render_document)(RsvgHandle*, cairo_t*, const RsvgRectangle*, GError**);
  gboolean (*handle_render_layer)(RsvgHandle*, cairo_t*, const char*, const RsvgRectangle*, GError**);
  gpointer (*object_ref)(gpointer);
  void (*object_unref)(gpointer);
  void (*error_free)(GError*);
};

// Starts loading the library on a worker, once; returns at once.
void StartLoadingRsvg();

// The calls, waiting for the load to end (or loading now when nobody started
// it); safe from any thread. Null, with *error saying why, when the library
// cannot be used.
const RsvgCalls* Rsvg(std::string* error = nullptr);
