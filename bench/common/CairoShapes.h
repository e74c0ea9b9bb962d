#pragma once

#include <cairo.h>

#include <cmath>

// Adds to cr's path a closed rectangle whose corners are quarter circles of
// radius r, the shape the references draw for rounded controls.
inline void CairoRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// What cairo does for a full repaint of a window of w x h: clear, a shadow
// band ring by ring, the body and 30 control rectangles.
inline void CairoWindowScene(cairo_t* cr, int w, int h) {
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  for (int i = 0; i < 12; ++i) {
    cairo_set_source_rgba(cr, 0.75, 0.75, 0.75, 0.08);
    cairo_rectangle(cr, i, i, w - 2 * i, h - 2 * i);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 12, 12, w - 24, h - 24);
  cairo_fill(cr);
  const double cw = (w - 24 - 60) / 6.0, ch = (h - 24 - 60) / 5.0;
  for (int i = 0; i < 30; ++i) {
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
    cairo_rectangle(cr, 12 + 30 + (i % 6) * cw, 60 + (i / 6) * ch, cw - 20, ch - 30);
    cairo_fill(cr);
  }
}

// What cairo does to repaint one control: put back the saved background of
// its rectangle, then fill it in one of two colours.
inline void CairoRectRepaint(cairo_t* cr, cairo_surface_t* back, int x, int y, int w, int h, bool flip) {
  cairo_set_source_surface(cr, back, 0, 0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, flip ? 0.9 : 1, flip ? 0.1 : 1, flip ? 0.1 : 1);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}
