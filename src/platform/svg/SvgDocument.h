#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/Bitmap32.h"
#include "platform/svg/SvgCost.h"
#include "platform/svg/SvgPictureCache.h"

// How a document's box is placed into a picture of another shape: None
// stretches it to fill; the others keep its proportions ("meet") and align it.
enum class SvgAlignment {
  None,
  XMinYMin,
  XMidYMin,
  XMaxYMin,
  XMinYMid,
  XMidYMid,
  XMaxYMid,
  XMinYMax,
  XMidYMax,
  XMaxYMax
};

struct SvgSize {
  double Width = 0;
  double Height = 0;
};

// One parsed SVG document (librsvg). Parsing happens once; each Render draws
// the whole document, or only one element of it, into a bitmap of a given
// size. Pixels come out as straight (not premultiplied) alpha.
//
// With SvgPictureCache on, a document seen before is not handed to librsvg
// at Parse: its size and element answers come from the cache, and so do the
// pictures already drawn at the same size and placement. The library is
// loaded only for what the cache does not hold.
//
// Documents never reach outside themselves: nothing is loaded from files or
// the network. Animations (SMIL, CSS) are not played; the still document is drawn.
//
// Documents are outside input (skins, image files), so their cost is bounded:
// Parse refuses a text past the limits of SvgCost.h, Render refuses a picture
// past its pixel limits, and a render runs on a worker thread and is given up
// when it runs past RenderTimeLimit (the document then draws nothing again).
//
// The program's own documents (its built-in glyphs) are not outside input:
// parsed as Own they skip the cost scan and render on the calling thread.
class SvgDocument {
 public:
  enum class Origin { Outside, Own };

  ~SvgDocument();
  SvgDocument(const SvgDocument&) = delete;
  SvgDocument& operator=(const SvgDocument&) = delete;

  // nullptr when the text is not a well-formed SVG document or is past a cost
  // limit; the reason goes to *error.
  static std::unique_ptr<SvgDocument> Parse(std::string_view text, std::string* error = nullptr,
                                            Origin origin = Origin::Outside);

  // The document's own size in pixels: its width and height, else its view
  // box; 0 x 0 when it states neither.
  SvgSize IntrinsicSize() const { return size_; }
  bool HasElement(std::string_view id) const;

  // Sizes bmp to width x height, clears it and draws into it. autoViewBox
  // scales the document's box to the picture by `align`; without it the
  // document is drawn at its own size from the top-left corner. A non-empty
  // elementId draws only that element, where it lies in the document.
  // Returns false (bmp left empty) for a size below 1, a size the bitmap or
  // the pixel limits refuse, an unknown element, a render error or a render
  // given up on; LastError then names the limit where one was passed.
  bool Render(TBitmap32& bmp, int width, int height, SvgAlignment align = SvgAlignment::XMidYMid,
              bool autoViewBox = true, std::string_view elementId = {}) const;
  const std::string& LastError() const { return lastError_; }

  // Renders the library made in this process (not the pictures taken from
  // the cache).
  static int LibraryRenders();

  // How long a render may keep its caller waiting (process-wide, 3 s at start).
  static void SetRenderTimeLimit(std::chrono::milliseconds limit);
  static std::chrono::milliseconds RenderTimeLimit();

 private:
  struct Handle;
  SvgDocument(std::unique_ptr<Handle> handle, std::string_view text, std::string key, SvgFacts facts,
              const SvgCost& cost, Origin origin);
  // The librsvg handle, made from text_ when the document came from the cache.
  bool EnsureHandle() const;
  mutable std::unique_ptr<Handle> handle_;
  mutable std::string text_;  // until the handle is made
  std::string key_;           // the document's name in the cache; empty when it is off
  mutable SvgFacts facts_;
  SvgSize size_;
  SvgCost cost_;
  Origin origin_;
  mutable bool late_ = false;  // a render was given up on and may still use the handle
  mutable std::string lastError_;
};
