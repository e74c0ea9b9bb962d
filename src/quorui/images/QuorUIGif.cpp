/*
 * Parses GIF bytes into descriptors, colour tables and colour indexes, then composes the images
 * into full-screen frames or one side-by-side strip. A load clears the object and runs a one-pass
 * reader that fills the object's own lists; composing works from those lists alone and no longer
 * needs the input bytes. Errors travel as EInvalidGraphicOperation and are recorded as the last
 * error on their way out. Once one image is complete, a later error only ends the read. Image
 * count, pixel totals and kept extension blocks are bounded while reading, and the size of the
 * composed result is checked before any frame is made.
 */
#include "quorui/images/QuorUIGif.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "quorui/images/QuorUIGifZip.h"

namespace {

// Indexed directly by TGifErrorCode, so the order must follow the enum. A missing entry would
// still compile and leave an empty text at the end.
constexpr std::string_view kErrorTexts[kGifErrorCount] = {
    "no error",
    "Invalid GIF Signature Code",
    "No Local or Global Color Table for Image",
    "Unknown Graphics Extension Type",
    "Unknown Graphics Operation Code",
    "Invalid Extension Block Size",
    "[special message]",
    "Invalid Extension Block Terminator",
    "Invalid Integer Size",
    "No GIF Terminator Found",
    "Extension Block Out-Of-Order With Image Data",
    "Invalid Image Descriptor Index",
    "Invalid LZW Code Size",
    "Invalid LZW Data Format",
    "LZW Code Overflow",
    "Value Out Of Range",
    "NIL Pointer assigned",
    "Invalid Color Table Size",
    "No Image Description",
    "Invalid Bitmap Image",
    "Invalid Color Table Index",
    "Invalid Interlace Pass",
    "Invalid Bitmap",
    "Too Many Colors In Bitmap",
    "Unexpected end of file",
    "Animated GIF too large",
    "Zero width or height",
    "next message",
};

// The colour-index bytes one image may hold, and all images of one file
// together: far above any real picture, low enough that a few bytes declaring
// a huge image cannot exhaust memory or time.
constexpr uint64_t kMaxImagePixels = uint64_t(TBitmap32::kMaxPixels);
constexpr uint64_t kMaxFilePixels = uint64_t(TBitmap32::kMaxPixels) * 4;

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Swaps red and blue and sets alpha to 255: 0x00112233 has red 0x33, green 0x22 and blue 0x11, and
// becomes 0xFF332211.
TColor32 ToColor32(TColor c) {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

std::string_view GifErrorText(int code) {
  return code >= 0 && code < kGifErrorCount ? kErrorTexts[code] : std::string_view();
}

bool HasTransparentPixel(const TBitmap32& bmp) {
  const TColor32* p = bmp.Bits();
  // The width is widened before the multiplication, so the pixel count is not computed in int.
  // Only alpha 0 counts as transparent; alpha 1 does not.
  return std::any_of(p, p + size_t(bmp.Width()) * bmp.Height(), [](TColor32 c) { return (c >> 24) == 0; });
}

TBitmap32 TransparencyMask(const TBitmap32& bmp) {
  TBitmap32 mask(bmp.Width(), bmp.Height());
  const TColor32* p = bmp.Bits();
  TColor32* m = mask.Bits();
  for (size_t i = 0, n = size_t(bmp.Width()) * bmp.Height(); i < n; ++i)
    m[i] = (p[i] >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
  return mask;
}

EInvalidGraphicOperation::EInvalidGraphicOperation(int code)
    : EInvalidGraphicOperation(code, std::string(GifErrorText(code))) {}

// Only what() carries the prefix. text_ stays bare so that it can be copied into the last error
// text as it is.
EInvalidGraphicOperation::EInvalidGraphicOperation(int code, const std::string& text)
    : EGraphicError("TQuorUIGif: " + text), code_(code), text_(text) {}

// One pass over the bytes of a GIF, filling the reader's lists.
class TQuorUIGif::Reader {
 public:
  Reader(TQuorUIGif& gif, const uint8_t* data, size_t size) : gif_(gif), data_(data), size_(size) {}

  // The signature and screen are read outside the try block, so an error there always reaches the
  // caller; only errors in the blocks after them can be absorbed.
  void Run() {
    ReadSignature();
    ReadScreen();
    for (;;) {
      try {
        // Running out of data reads as label 0 and ends the loop just as the trailer does, so a
        // file that stops cleanly between blocks is accepted.
        uint8_t label = pos_ < size_ ? data_[pos_++] : 0;
        if (label == kGifTrailer || label == 0) break;
        if (label == kGifImageSeparator)
          ReadImage();
        else if (label == kGifExtensionIntroducer)
          KeepExtension(ReadExtension());
        else
          throw EInvalidGraphicOperation(gifUnknownOperationCode);
      } catch (const EInvalidGraphicOperation& e) {
        if (gif_.images_.empty()) throw;
        // A damaged tail: keep the images read so far, and say why the read ended.
        gif_.lastErrorCode_ = e.Code();
        gif_.lastErrorText_ = e.Text();
        break;
      }
    }
    // Reached when the blocks end without an error but held no image, for example a file of
    // nothing but extensions.
    if (gif_.images_.empty()) throw EInvalidGraphicOperation(gifNoImageDescription);
  }

 private:
  uint8_t Byte() {
    if (pos_ >= size_) throw EInvalidGraphicOperation(gifUnexpectedEof);
    return data_[pos_++];
  }
  int Word() {
    // The low byte is read in a statement of its own because the order of two Byte() calls within
    // one expression is unspecified. Bytes 0x40 0x01 give 0x0140, which is 320.
    int lo = Byte();
    return lo | (Byte() << 8);
  }
  std::string Bytes(size_t n) {
    // Compares against what is left instead of adding n to pos_, which could wrap. pos_ never
    // passes size_, so the subtraction cannot go below zero.
    if (size_ - pos_ < n) throw EInvalidGraphicOperation(gifUnexpectedEof);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  void Skip(size_t n) {
    if (size_ - pos_ < n) throw EInvalidGraphicOperation(gifUnexpectedEof);
    pos_ += n;
  }
  // Data sub-blocks up to the empty one; past the file's budget of kept
  // blocks they are only checked.
  std::vector<std::string> SubBlocks() {
    std::vector<std::string> blocks;
    for (int len = Byte(); len != 0; len = Byte()) {
      if (keptBlocks_ >= kMaxKeptBlocks) {
        Skip(len);
        continue;
      }
      blocks.push_back(Bytes(len));
      ++keptBlocks_;
    }
    return blocks;
  }

  // Extensions past the file's budget are read and checked but not kept,
  // save an image's first graphic control: a file of empty blocks must not
  // cost fifty times its size in memory.
  void KeepExtension(TGifExtension e) {
    const bool firstControl = e.rLabel == kGifGraphicControl &&
                              std::none_of(pending_.begin(), pending_.end(), [](const TGifExtension& p) {
                                return p.rLabel == kGifGraphicControl;
                              });
    // A first graphic control gets through even when the budget is spent, because the image's
    // delay, disposal and transparent index are taken from it. Dropping it would change how the
    // frame looks.
    if (keptExtensions_ >= kMaxKeptExtensions && !firstControl) return;
    ++keptExtensions_;
    pending_.push_back(std::move(e));
  }

  // 2^n entries of red, green, blue.
  int ReadColorTable(int entries) {
    TGifColorTable table;
    table.rSize = entries;
    for (int i = 0; i < entries; ++i) {
      // The three reads happen in the written order, since each declarator is finished before the
      // next one starts.
      int r = Byte(), g = Byte(), b = Byte();
      table.rColors[i] = r | (g << 8) | (b << 16);
    }
    gif_.colorTables_.push_back(table);
    // Images hold this index and not a pointer, because a later push_back may move the tables in
    // memory.
    return static_cast<int>(gif_.colorTables_.size()) - 1;
  }

  void ReadSignature() {
    std::string sig = Bytes(6);
    // Folding to upper case lets "gif89a" and "GIF89a" both pass. The folded text is stored before
    // the check, so Signature() shows what was found even when it is refused.
    for (char& c : sig) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    gif_.signature_ = sig;
    if (sig != "GIF87A" && sig != "GIF89A") throw EInvalidGraphicOperation(gifInvalidSignature);
  }

  void ReadScreen() {
    TGifScreenDescriptor& s = gif_.screen_;
    s.rWidth = Word();
    s.rHeight = Word();
    // One byte holds four fields. 0xF7 means a global table is present, colour resolution 8, not
    // sorted, and 2 << 7 = 256 entries.
    int packed = Byte();
    s.rBackgroundIndex = Byte();
    s.rAspectRatio = Byte();
    s.rGlobalColorValid = (packed & 0x80) != 0;
    s.rColorResolution = ((packed >> 4) & 7) + 1;
    s.rSorted = (packed & 0x08) != 0;
    if (s.rGlobalColorValid) {
      s.rGlobalColorSize = 2 << (packed & 7);
      s.rGlobalColorTable = ReadColorTable(s.rGlobalColorSize);
    }
  }

  void ReadImage() {
    // Frames go side by side into one picture, which can be no wider than a
    // bitmap: more could never be shown, and each costs a whole screen.
    const uint64_t maxImages =
        uint64_t(TBitmap32::kMaxDimension) / uint64_t(std::max(gif_.screen_.rWidth, 1));
    // A screen width of 0 is divided as 1. A screen wider than kMaxDimension gives a limit of 0,
    // so even its first image is refused.
    if (gif_.images_.size() >= maxImages) throw EInvalidGraphicOperation(gifAnimationTooLarge);
    TGifImageDescriptor d;
    d.rIndex = static_cast<int>(gif_.images_.size());
    // The extensions gathered so far belong to this image. The clear afterwards makes the list
    // certainly empty, as a moved-from vector is only promised to be valid.
    d.rExtensionList = std::move(pending_);
    pending_.clear();
    d.rLeft = Word();
    d.rTop = Word();
    d.rWidth = Word();
    const int fullHeight = Word();
    // Rows past the screen height are not stored: 300 rows on a 200-row screen keep 200. The cut
    // ignores rTop; Compose clips for the position.
    d.rHeight = std::min(fullHeight, gif_.screen_.rHeight);
    int packed = Byte();
    d.rLocalColorValid = (packed & 0x80) != 0;
    d.rInterlaced = (packed & 0x40) != 0;
    d.rSorted = (packed & 0x20) != 0;
    if (d.rLocalColorValid) {
      d.rLocalColorSize = 2 << (packed & 7);
      d.rLocalColorTable = ReadColorTable(d.rLocalColorSize);
    } else if (gif_.screen_.rGlobalColorTable >= 0) {
      // Copying the global table's index lets Compose look at one field whichever table applies.
      // rLocalColorValid still tells the two cases apart.
      d.rLocalColorTable = gif_.screen_.rGlobalColorTable;
    } else {
      throw EInvalidGraphicOperation(gifNoColorTable);
    }
    d.rLZWSize = Byte();
    std::string compressed;
    // The sub-blocks are joined into one continuous run, because LZW codes may straddle block
    // borders.
    for (int len = Byte(); len != 0; len = Byte()) compressed += Bytes(len);

    const uint64_t kept = uint64_t(d.rWidth) * uint64_t(d.rHeight);
    // A screen height of 0 ends here too, since the image height has already been cut to it.
    if (kept == 0) throw EInvalidGraphicOperation(gifZeroSize);
    // The rows below the screen are decoded too (interlaced rows land by the
    // full height), so the declared size counts.
    const uint64_t declared = uint64_t(d.rWidth) * uint64_t(fullHeight);
    // pixelsRead_ never exceeds the file limit, so adding one image's size to it cannot wrap.
    if (declared > kMaxImagePixels || pixelsRead_ + declared > kMaxFilePixels)
      throw EInvalidGraphicOperation(gifAnimationTooLarge);
    // A few bytes may claim any size: room is set aside only for what the
    // data could fill.
    const uint64_t capacity = TGifZip::MaxPixels(compressed.size(), d.rLZWSize);
    if (declared > capacity)
      throw EInvalidGraphicOperation(gifSpecialMessage,
                                     "image of " + SizeText(d.rWidth, fullHeight) + " pixels whose " +
                                         std::to_string(compressed.size()) + " bytes of data hold at most " +
                                         std::to_string(capacity));
    pixelsRead_ += declared;
    gif_.dataCapacity_ += capacity;
    // Decode gets a bare pointer, so the list must already have its full rWidth x rHeight size
    // before the call.
    d.rPixelList.assign(kept, 0);
    d.rPixelCount = static_cast<int>(kept);
    TGifZip::Decode(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size(), d.rLZWSize,
                    d.rWidth, fullHeight, d.rHeight, d.rInterlaced, d.rPixelList.data());
    // Added last, so an error thrown anywhere above leaves the list as it was. Run depends on this
    // when it keeps the images before a damaged tail.
    gif_.images_.push_back(std::move(d));
  }

  // Called with the introducer already consumed. Each branch reads through the closing zero byte,
  // so that the next byte Run sees is a block label.
  TGifExtension ReadExtension() {
    TGifExtension e;
    e.rLabel = Byte();
    switch (e.rLabel) {
      case kGifGraphicControl: {
        e.rBlockSize = Byte();
        if (e.rBlockSize != 4) throw EInvalidGraphicOperation(gifInvalidExtensionBlockSize);
        // 0x09 gives disposal 2, no user input and the transparency flag set. All three disposal
        // bits are kept here; GetImageDisposal narrows them.
        int packed = Byte();
        e.rDisposal = (packed >> 2) & 7;
        e.rUserInput = (packed & 2) != 0;
        e.rTransparentFlag = (packed & 1) != 0;
        e.rDelay = Word();
        e.rTransparentIndex = Byte();
        if (Byte() != 0) throw EInvalidGraphicOperation(gifInvalidExtensionTerminator);
        break;
      }
      case kGifComment:
        e.rData = SubBlocks();
        break;
      case kGifPlainText:
        e.rBlockSize = Byte();
        // The 12 bytes are the four words and four single bytes read below.
        if (e.rBlockSize != 12) throw EInvalidGraphicOperation(gifInvalidExtensionBlockSize);
        e.rGridLeft = Word();
        e.rGridTop = Word();
        e.rGridWidth = Word();
        e.rGridHeight = Word();
        e.rCellWidth = Byte();
        e.rCellHeight = Byte();
        e.rForegroundIndex = Byte();
        e.rBackgroundIndex = Byte();
        e.rData = SubBlocks();
        break;
      default:
        // Application blocks, and any label this reader does not know: every
        // extension is a sized header and sub-blocks, so an unknown one is
        // kept and passed over like an application block.
        e.rBlockSize = Byte();
        if (e.rBlockSize == 11) {
          e.rIdentifier = Bytes(8);
          e.rAuthCode = Bytes(3);
          e.rData = SubBlocks();
          if (e.rLabel == kGifApplication && e.rIdentifier == "NETSCAPE" && !e.rData.empty() &&
              e.rData[0].size() == 3) {
            // Read as unsigned because char may be signed, and a byte above 127 would then spoil
            // the count. Sub-block bytes 1, 5, 0 give 5; a later matching block replaces the
            // value.
            const auto* b = reinterpret_cast<const uint8_t*>(e.rData[0].data());
            gif_.loopCount_ = b[1] | (b[2] << 8);
          }
        } else {
          // Read only to move past the header; its bytes are dropped.
          Bytes(e.rBlockSize);
          e.rData = SubBlocks();
        }
        break;
    }
    return e;
  }

  TQuorUIGif& gif_;
  // Borrowed, not copied: the caller's bytes must stay alive until Run returns.
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  // These budgets cover the whole file; their counters are not reset between images.
  static constexpr size_t kMaxKeptExtensions = 1024;
  static constexpr size_t kMaxKeptBlocks = 16384;

  std::vector<TGifExtension> pending_;
  uint64_t pixelsRead_ = 0;
  size_t keptExtensions_ = 0;
  size_t keptBlocks_ = 0;
};

void TQuorUIGif::Clear() {
  signature_ = "------";
  screen_ = TGifScreenDescriptor();
  images_.clear();
  colorTables_.clear();
  loopCount_ = -1;
  dataCapacity_ = 0;
  lastErrorCode_ = gifNoError;
  lastErrorText_ = std::string(GifErrorText(gifNoError));
}

// The last-error fields are mutable so that const look-ups can record a failure too. The throw
// copies e, so a temporary may be passed in.
void TQuorUIGif::Fail(const EInvalidGraphicOperation& e) const {
  lastErrorCode_ = e.Code();
  lastErrorText_ = e.Text();
  throw e;
}

// Clearing first keeps an earlier file's data from showing through. After a failed read, whatever
// was stored before the error, such as the signature, stays readable.
void TQuorUIGif::LoadFromStream(const uint8_t* data, size_t size) {
  Clear();
  try {
    Reader(*this, data, size).Run();
  } catch (const EInvalidGraphicOperation& e) {
    Fail(e);
  }
}

const TGifColorTable& TQuorUIGif::ColorTable(int index) const {
  if (index < 0 || index >= ColorTableCount()) Fail(EInvalidGraphicOperation(gifValueOutOfRange));
  return colorTables_[index];
}

const TGifImageDescriptor& TQuorUIGif::GetImageDescriptor(int image) const {
  if (image < 0 || image >= ImageCount()) Fail(EInvalidGraphicOperation(gifValueOutOfRange));
  return images_[image];
}

// A bad index raises before the search starts. The pointer refers into the image's own list, so it
// dies with the next load.
const TGifExtension* TQuorUIGif::GraphicControl(int image) const {
  for (const TGifExtension& e : GetImageDescriptor(image).rExtensionList)
    if (e.rLabel == kGifGraphicControl) return &e;
  return nullptr;
}

// Looks at every graphic control, while GetTransparentIndex looks at an image's first one, so this
// can be true although every index is -1. It then selects the lower size limit in Compose.
bool TQuorUIGif::Transparent() const {
  for (const TGifImageDescriptor& d : images_)
    for (const TGifExtension& e : d.rExtensionList)
      if (e.rLabel == kGifGraphicControl && e.rTransparentFlag) return true;
  return false;
}

int TQuorUIGif::GetImageDelay(int image) const {
  const TGifExtension* gce = GraphicControl(image);
  return gce && gce->rDelay > 0 ? gce->rDelay : 0;
}

int TQuorUIGif::GetImageDisposal(int image) const {
  const TGifExtension* gce = GraphicControl(image);
  // Folds the three-bit value into 0..3, so 5 counts as 1 and 7 as 3.
  return gce ? gce->rDisposal & 3 : 0;
}

int TQuorUIGif::GetTransparentIndex(int image) const {
  const TGifExtension* gce = GraphicControl(image);
  return gce && gce->rTransparentFlag ? gce->rTransparentIndex : -1;
}

// Compose throws without recording; this wrapper stores the error. Success leaves the last error
// alone, so the note about a damaged tail survives.
std::vector<TBitmap32> TQuorUIGif::ComposeFrames() {
  try {
    return Compose();
  } catch (const EInvalidGraphicOperation& e) {
    Fail(e);
  }
}

std::vector<TBitmap32> TQuorUIGif::Compose() const {
  const int W = Width(), H = Height(), N = ImageCount();
  // The limits are those of one 24-bit strip of all frames, counted in 64 bits.
  const uint64_t row = (uint64_t(W) * 3 * uint64_t(N) + 3) / 4 * 4;
  // Rows are rounded up to a multiple of 4: three frames 5 wide need 45 bytes, rounded to 48, and
  // 10 rows make 480 + 54 = 534.
  const uint64_t bytes = row * uint64_t(H) + 54;
  if (bytes > (Transparent() ? kMaxMaskedStripBytes : kMaxStripBytes))
    throw EInvalidGraphicOperation(gifAnimationTooLarge);
  // Every frame is a whole screen: one the images cannot cover even once
  // would be mostly memory for nothing. Small screens pass whatever their
  // images hold, since a little picture placed on a larger background is a
  // real file and costs little.
  constexpr uint64_t kAlwaysComposed = 256 * 256;
  if (uint64_t(W) * uint64_t(H) > std::max(dataCapacity_, kAlwaysComposed))
    throw EInvalidGraphicOperation(
        gifSpecialMessage, "screen of " + SizeText(W, H) + " pixels larger than its images' data can fill");

  TBitmap32 screen;
  if (!screen.SetSize(W, H)) throw EInvalidGraphicOperation(gifAnimationTooLarge);
  std::vector<TBitmap32> frames;
  frames.reserve(N);
  TBitmap32 before;
  for (int k = 0; k < N; ++k) {
    const TGifImageDescriptor& d = images_[k];
    const TGifColorTable& table = colorTables_[d.rLocalColorTable];
    const int disposal = GetImageDisposal(k);
    const int transparent = GetTransparentIndex(k);
    // Saved before drawing, and only for disposal 3, since the copy costs a whole screen.
    if (disposal == 3) before = screen;

    // The image's rectangle on the screen.
    const int x0 = std::min(d.rLeft, W), x1 = std::min(d.rLeft + d.rWidth, W);
    // Both ends are clipped: on a screen 200 high, top 190 and height 30 give rows 190 to 199. A
    // top beyond the screen gives an empty range, so nothing is drawn.
    const int y0 = std::min(d.rTop, H), y1 = std::min(d.rTop + d.rHeight, H);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* src = d.rPixelList.data() + size_t(y - d.rTop) * d.rWidth;
      TColor32* dst = screen.ScanLine(y);
      for (int x = x0; x < x1; ++x) {
        // An 8-bit index always falls inside the 256 entries of rColors; one past the table's size
        // draws opaque black. A transparent value of -1 matches no index, so every pixel is drawn.
        const uint8_t index = src[x - d.rLeft];
        if (index != transparent) dst[x] = ToColor32(table.rColors[index]);
      }
    }
    // The copy is taken before disposal, which affects only what the next image is drawn on.
    frames.push_back(screen);

    if (disposal == 2)
      screen.FillRect(x0, y0, x1, y1, 0);
    else if (disposal == 3)
      screen = std::move(before);
  }
  return frames;
}

// The strip is built in a local and handed over last, so a raised EInvalidGraphicOperation leaves
// both outputs untouched.
void TQuorUIGif::GetStripBitmap(TBitmap32& Strip, TBitmap32* Mask) {
  std::vector<TBitmap32> frames = ComposeFrames();
  const int W = Width(), H = Height();
  const int64_t stripWidth = int64_t(W) * int64_t(frames.size());
  TBitmap32 strip;
  // The width is tested in 64 bits first; the cast to int is reached only once it is known to fit.
  if (stripWidth > TBitmap32::kMaxDimension || !strip.SetSize(static_cast<int>(stripWidth), H))
    Fail(EInvalidGraphicOperation(gifAnimationTooLarge));
  for (size_t k = 0; k < frames.size(); ++k)
    strip.CopyRect(static_cast<int>(k) * W, 0, frames[k], frames[k].BoundsRect());
  strip.FrameCount = static_cast<int>(frames.size());
  if (Mask) *Mask = HasTransparentPixel(strip) ? TransparencyMask(strip) : TBitmap32();
  Strip = std::move(strip);
}
