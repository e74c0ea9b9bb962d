#include "platform/svg/SvgDocument.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/svg/Md5.h"
#include "platform/svg/RsvgLibrary.h"
#include "platform/svg/SvgRenderThread.h"

struct SvgDocument::Handle {
  RsvgHandle* rsvg = nullptr;
  ~Handle() {
    if (rsvg) Rsvg()->object_unref(rsvg);
  }
};

namespace {

std::atomic<int> renderTimeLimitMs{3000};
std::atomic<int> libraryRenders{0};

// A librsvg handle for the text; null with the reason in *error when it is
// not a well-formed document or the library cannot be loaded.
RsvgHandle* NewHandle(std::string_view text, std::string* error) {
  const RsvgCalls* rsvg = Rsvg(error);
  if (!rsvg) return nullptr;
  GError* err = nullptr;
  // Data without a base file: librsvg then refuses every external reference.
  RsvgHandle* h = rsvg->handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &err);
  if (!h && error) *error = err ? err->message : "not an SVG document";
  if (err) rsvg->error_free(err);
  return h;
}

SvgSize SizeOf(const RsvgCalls& rsvg, RsvgHandle* h) {
  gdouble w = 0, hgt = 0;
  if (rsvg.handle_get_intrinsic_size_in_pixels(h, &w, &hgt) && w > 0 && hgt > 0) return {w, hgt};
  gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg.handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
  if (hasViewBox && vb.width > 0 && vb.height > 0) return {vb.width, vb.height};
  return {};
}

// Whole pixels covering a length of the document, held to what an int takes.
int PixelsCovering(double length) {
  return int(std::min(std::ceil(length), 1e9));
}

// The placement of a box of size `from` into `to` (scale and offset per axis).
struct Placement {
  double sx = 1, sy = 1, tx = 0, ty = 0;
};

Placement Place(SvgSize from, double toW, double toH, SvgAlignment align) {
  Placement p;
  p.sx = toW / from.Width;
  p.sy = toH / from.Height;
  if (align == SvgAlignment::None) return p;
  const double s = std::min(p.sx, p.sy);
  p.sx = p.sy = s;
  const int a = static_cast<int>(align) - 1;  // 0..8: x = a % 3, y = a / 3
  const double spareX = toW - from.Width * s, spareY = toH - from.Height * s;
  p.tx = spareX * (a % 3) / 2.0;
  p.ty = spareY * (a / 3) / 2.0;
  return p;
}

// cairo's premultiplied native ARGB to straight alpha, in place (TColor32 has
// the same layout, so cairo draws straight into the bitmap's pixels).
void Unpremultiply(TBitmap32& bmp) {
  // v * 255 / a, rounded, for every alpha and premultiplied value: made once.
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(256 * 256, 0);
    for (uint32_t a = 1; a < 256; ++a)
      for (uint32_t v = 0; v < 256; ++v)
        t[a * 256 + v] = uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
    return t;
  }();
  TColor32* px = bmp.Bits();
  const size_t n = size_t(bmp.Width()) * bmp.Height();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = px[i];
    const uint32_t a = c >> 24;
    if (a == 255 || a == 0) continue;
    const uint8_t* un = &table[a * 256];
    px[i] =
        (a << 24) | (uint32_t(un[(c >> 16) & 255]) << 16) | (uint32_t(un[(c >> 8) & 255]) << 8) | un[c & 255];
  }
}

// Draws the document (or the element ref) into cleared pixels of cairo's
// premultiplied ARGB, placed by `place`.
bool DrawDocument(const RsvgCalls& calls, RsvgHandle* rsvg, void* pixels, int width, int height, SvgSize box,
                  const Placement& place, const std::string& ref) {
  static_assert(sizeof(TColor32) == 4);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_translate(cr, place.tx, place.ty);
    cairo_scale(cr, place.sx, place.sy);
    const RsvgRectangle viewport{0, 0, box.Width, box.Height};
    GError* err = nullptr;
    ok = ref.empty() ? calls.handle_render_document(rsvg, cr, &viewport, &err)
                     : calls.handle_render_layer(rsvg, cr, ref.c_str(), &viewport, &err);
    if (err) calls.error_free(err);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

SvgDocument::SvgDocument(std::unique_ptr<Handle> handle, std::string_view text, std::string key,
                         SvgFacts facts, const SvgCost& cost, Origin origin)
    : handle_(std::move(handle)),
      text_(handle_ ? std::string_view() : text),
      key_(std::move(key)),
      facts_(std::move(facts)),
      size_{facts_.Width, facts_.Height},
      cost_(cost),
      origin_(origin) {}

SvgDocument::~SvgDocument() = default;

std::unique_ptr<SvgDocument> SvgDocument::Parse(std::string_view text, std::string* error, Origin origin) {
  SvgCost cost;
  if (origin == Origin::Outside && !SvgCost::Measure(text, cost, error)) return nullptr;
  const bool caching = !SvgPictureCache::Folder().empty();
  std::string key = caching ? Md5::HexUpper(text) : std::string();
  SvgFacts facts;
  // Only a text librsvg parsed before has facts in the cache.
  if (caching && SvgPictureCache::ReadFacts(key, facts))
    return std::unique_ptr<SvgDocument>(
        new SvgDocument(nullptr, text, std::move(key), std::move(facts), cost, origin));
  auto handle = std::make_unique<Handle>();
  handle->rsvg = NewHandle(text, error);
  if (!handle->rsvg) return nullptr;
  const SvgSize size = SizeOf(*Rsvg(), handle->rsvg);
  facts.Width = size.Width;
  facts.Height = size.Height;
  if (caching) SvgPictureCache::WriteFacts(key, facts);
  return std::unique_ptr<SvgDocument>(
      new SvgDocument(std::move(handle), text, std::move(key), std::move(facts), cost, origin));
}

bool SvgDocument::EnsureHandle() const {
  if (handle_) return true;
  auto handle = std::make_unique<Handle>();
  handle->rsvg = NewHandle(text_, nullptr);
  // A text that parsed once and no longer does: the cache was not ours.
  if (!handle->rsvg) return false;
  handle_ = std::move(handle);
  text_ = std::string();
  return true;
}

bool SvgDocument::HasElement(std::string_view id) const {
  // A given-up render may still use the handle on its worker.
  if (late_ || id.empty()) return false;
  if (const bool* known = facts_.Element(id)) return *known;
  if (!EnsureHandle()) return false;
  const std::string ref = "#" + std::string(id);
  const bool present = Rsvg()->handle_has_sub(handle_->rsvg, ref.c_str());
  if (!key_.empty() && id.size() <= SvgPictureCache::kMaxElementIdBytes) {
    facts_.Elements.emplace_back(std::string(id), present);
    SvgPictureCache::WriteFacts(key_, facts_);
  }
  return present;
}

int SvgDocument::LibraryRenders() {
  return libraryRenders.load();
}

void SvgDocument::SetRenderTimeLimit(std::chrono::milliseconds limit) {
  renderTimeLimitMs = int(limit.count());
}

std::chrono::milliseconds SvgDocument::RenderTimeLimit() {
  return std::chrono::milliseconds(renderTimeLimitMs.load());
}

bool SvgDocument::Render(TBitmap32& bmp, int width, int height, SvgAlignment align, bool autoViewBox,
                         std::string_view elementId) const {
  bmp.Delete();
  lastError_.clear();
  if (late_) {
    lastError_ = "SVG: an earlier render of this document ran past the limit of " +
                 std::to_string(RenderTimeLimit().count()) + " ms";
    return false;
  }
  if (width < 1 || height < 1) return false;
  if (!cost_.AllowsPicture(width, height, &lastError_)) return false;
  if (!elementId.empty() && !HasElement(elementId)) return false;
  if (width > TBitmap32::kMaxDimension || height > TBitmap32::kMaxDimension) return false;
  // A document without any size fills the picture; otherwise it keeps its own
  // box, which is then placed into the picture.
  SvgSize box = size_;
  if (box.Width <= 0 || box.Height <= 0) box = {double(width), double(height)};
  // Filters work on surfaces of the document's own size, however small the
  // picture: a document with filters must be small at both.
  if (cost_.HasFilters &&
      int64_t(PixelsCovering(box.Width)) * PixelsCovering(box.Height) > kMaxSvgFilteredPixels) {
    lastError_ = "SVG: a document of " + std::to_string(PixelsCovering(box.Width)) + " x " +
                 std::to_string(PixelsCovering(box.Height)) + " with filters is above the limit of " +
                 std::to_string(kMaxSvgFilteredPixels) + " pixels";
    return false;
  }
  std::string pictureKey;
  if (!key_.empty()) {
    pictureKey =
        SvgPictureCache::PictureKey(key_, elementId, width, height, static_cast<int>(align), autoViewBox);
    if (SvgPictureCache::ReadPicture(pictureKey, width, height, bmp)) return true;
  }
  if (!EnsureHandle()) {
    lastError_ = "SVG: the document could not be drawn";
    return false;
  }
  Placement place;
  if (autoViewBox) place = Place(box, width, height, align);
  // The job's own reference: the document may be gone before a late render ends.
  const RsvgCalls* calls = Rsvg();
  const std::shared_ptr<RsvgHandle> rsvg(static_cast<RsvgHandle*>(calls->object_ref(handle_->rsvg)),
                                         calls->object_unref);
  const std::string ref = elementId.empty() ? std::string() : "#" + std::string(elementId);
  ++libraryRenders;
  if (origin_ == Origin::Own) {
    // The program's own text: drawn here, straight into the bitmap's cleared pixels.
    bmp.Delete();
    if (bmp.SetSize(width, height) &&
        DrawDocument(*calls, rsvg.get(), bmp.Bits(), width, height, box, place, ref)) {
      Unpremultiply(bmp);
      if (!pictureKey.empty()) SvgPictureCache::WritePicture(pictureKey, bmp);
      return true;
    }
    lastError_ = "SVG: the document could not be drawn";
    bmp.Delete();
    return false;
  }
  // The worker draws into pixels of its own (a render given up on may still
  // write them after this call returned); they are copied out when it ends in time.
  auto pixels = std::make_shared<std::vector<uint32_t>>(size_t(width) * size_t(height), 0u);
  auto job = [calls, rsvg, pixels, width, height, box, place, ref] {
    return DrawDocument(*calls, rsvg.get(), pixels->data(), width, height, box, place, ref);
  };
  const SvgRenderThread::Result result = SvgRenderThread::Run(std::move(job), RenderTimeLimit());
  if (result == SvgRenderThread::Result::Done && bmp.SetSize(width, height)) {
    std::memcpy(bmp.Bits(), pixels->data(), pixels->size() * sizeof(uint32_t));
    Unpremultiply(bmp);
    if (!pictureKey.empty()) SvgPictureCache::WritePicture(pictureKey, bmp);
    return true;
  }
  if (result == SvgRenderThread::Result::TimedOut) {
    late_ = true;
    lastError_ = "SVG: the render ran past the limit of " + std::to_string(RenderTimeLimit().count()) +
                 " ms and was given up";
  } else if (result == SvgRenderThread::Result::TooManyLate) {
    lastError_ = "SVG: " + std::to_string(SvgRenderThread::Late()) +
                 " renders that ran past their time limit are still running; no new one starts";
  } else {
    lastError_ = "SVG: the document could not be drawn";
  }
  bmp.Delete();
  return false;
}
