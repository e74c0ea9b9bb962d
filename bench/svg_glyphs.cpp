// The seventeen built-in glyph strips rendered cold at 150 %: the glyph cache
// (parse, render, straight alpha, copy into the cached bitmap) against
// librsvg alone parsing and rendering the same documents into cairo surfaces
// of the same sizes.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "bench/common/RatioReport.h"
#include "quorui/core/QuorUISvgRes.h"

namespace {

constexpr double kFactor = 1.5;

void BM_GlyphCacheCold150(benchmark::State& state) {
  for (auto _ : state) {
    TQuorSvgResManager cache;
    cache.SetDfactor(kFactor);
    for (int g = 0; g < kQuorSvgGlyphCount; ++g)
      benchmark::DoNotOptimize(cache.Glyph(TQuorSvgGlyph(g)).Bits());
  }
  state.SetItemsProcessed(state.iterations() * kQuorSvgGlyphCount);
}
BENCHMARK(BM_GlyphCacheCold150)->Unit(benchmark::kMillisecond);

void BM_LibrsvgGlyphs150(benchmark::State& state) {
  for (auto _ : state) {
    for (int g = 0; g < kQuorSvgGlyphCount; ++g) {
      const std::string_view text = GlyphSvgText(TQuorSvgGlyph(g));
      const TSize size = GlyphBitmapSize(TQuorSvgGlyph(g), kFactor);
      RsvgHandle* handle =
          rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
      cairo_t* cr = cairo_create(surface);
      const RsvgRectangle viewport{0, 0, double(size.cx), double(size.cy)};
      rsvg_handle_render_document(handle, cr, &viewport, nullptr);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
      cairo_surface_destroy(surface);
      g_object_unref(handle);
    }
  }
  state.SetItemsProcessed(state.iterations() * kQuorSvgGlyphCount);
}
BENCHMARK(BM_LibrsvgGlyphs150)->Unit(benchmark::kMillisecond);

BENCH_RATIO(BM_GlyphCacheCold150, BM_LibrsvgGlyphs150, "17 glyphs cold at 150 % / librsvg alone");

}  // namespace
