#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap32.h"

// GIF87a / GIF89a reading: descriptors, colour tables, extensions and the
// colour-index pixels of every image, and the composed frames of an animation.

// Error codes of the reader; GifErrorText gives their texts.
enum TGifErrorCode : int {
  gifNoError = 0,
  gifInvalidSignature = 1,
  gifNoColorTable = 2,
  gifUnknownExtensionType = 3,
  gifUnknownOperationCode = 4,
  gifInvalidExtensionBlockSize = 5,
  gifSpecialMessage = 6,
  gifInvalidExtensionTerminator = 7,
  gifInvalidIntegerSize = 8,
  gifNoTerminator = 9,
  gifExtensionOutOfOrder = 10,
  gifInvalidImageDescriptorIndex = 11,
  gifInvalidLzwCodeSize = 12,
  gifInvalidLzwData = 13,
  gifLzwCodeOverflow = 14,
  gifValueOutOfRange = 15,
  gifNilPointer = 16,
  gifInvalidColorTableSize = 17,
  gifNoImageDescription = 18,
  gifInvalidBitmapImage = 19,
  gifInvalidColorTableIndex = 20,
  gifInvalidInterlacePass = 21,
  gifInvalidBitmap = 22,
  gifTooManyColors = 23,
  gifUnexpectedEof = 24,
  gifAnimationTooLarge = 25,
  gifZeroSize = 26,
  gifNextMessage = 27,
};
inline constexpr int kGifErrorCount = 28;

// The text of an error code; "" for a code outside 0..27.
std::string_view GifErrorText(int code);

// A GIF that cannot be read or composed. what() is "TQuorUIGif: " and the text.
class EInvalidGraphicOperation : public EGraphicError {
 public:
  // The code's own text.
  explicit EInvalidGraphicOperation(int code);
  // A message of its own (code 6).
  EInvalidGraphicOperation(int code, const std::string& text);
  int Code() const { return code_; }
  // The text after "TQuorUIGif: ".
  const std::string& Text() const { return text_; }

 private:
  int code_;
  std::string text_;
};

struct TGifScreenDescriptor {
  int rWidth = 0;
  int rHeight = 0;
  bool rGlobalColorValid = false;
  int rColorResolution = 0;  // bits per primary colour, 1..8
  bool rSorted = false;
  int rGlobalColorSize = 0;  // 2..256 when valid
  int rBackgroundIndex = 0;
  int rAspectRatio = 0;
  int rGlobalColorTable = -1;  // index into the colour tables, -1 = none
};

// Colours as TColor (red | green << 8 | blue << 16); entries past rSize are 0.
struct TGifColorTable {
  int rSize = 0;
  TColor rColors[256] = {};
};

inline constexpr uint8_t kGifImageSeparator = 0x2C;
inline constexpr uint8_t kGifExtensionIntroducer = 0x21;
inline constexpr uint8_t kGifTrailer = 0x3B;
inline constexpr uint8_t kGifGraphicControl = 0xF9;
inline constexpr uint8_t kGifComment = 0xFE;
inline constexpr uint8_t kGifPlainText = 0x01;
inline constexpr uint8_t kGifApplication = 0xFF;

// One extension block; the fields that apply depend on rLabel.
struct TGifExtension {
  uint8_t rLabel = 0;
  int rBlockSize = 0;
  // Graphic control.
  int rDisposal = 0;  // bits 2-4 of the packed byte
  bool rUserInput = false;
  bool rTransparentFlag = false;
  int rDelay = 0;  // hundredths of a second
  int rTransparentIndex = 0;
  // Plain text.
  int rGridLeft = 0, rGridTop = 0, rGridWidth = 0, rGridHeight = 0;
  int rCellWidth = 0, rCellHeight = 0;
  int rForegroundIndex = 0, rBackgroundIndex = 0;
  // Application (and any other label).
  std::string rIdentifier;  // 8 bytes
  std::string rAuthCode;    // 3 bytes
  // The data sub-blocks (comment, plain text, application), each 1..255 bytes.
  std::vector<std::string> rData;
};

struct TGifImageDescriptor {
  int rIndex = 0;
  int rLeft = 0;
  int rTop = 0;
  int rWidth = 0;
  int rHeight = 0;  // cut to the screen height
  bool rLocalColorValid = false;
  bool rInterlaced = false;
  bool rSorted = false;
  int rLocalColorSize = 0;
  int rLocalColorTable = -1;  // the table this image uses, local or global
  int rLZWSize = 0;
  std::vector<TGifExtension> rExtensionList;  // read since the previous image
  std::vector<uint8_t> rPixelList;            // rWidth x rHeight colour indexes, row by row
  int rPixelCount = 0;
};

// True when any pixel of bmp has alpha 0.
bool HasTransparentPixel(const TBitmap32& bmp);
// A bitmap of bmp's size: white where bmp has alpha 0, black elsewhere.
TBitmap32 TransparencyMask(const TBitmap32& bmp);

class TQuorUIGif {
 public:
  // The colour key offered to callers that draw without alpha.
  static constexpr TColor kTransparentColor = 0x170725;
  // The largest strip (as a 24-bit picture with its header) an animation may
  // need, and the limit when it also needs a mask.
  static constexpr uint64_t kMaxStripBytes = 200'000'000;
  static constexpr uint64_t kMaxMaskedStripBytes = 100'000'000;

  TQuorUIGif() = default;
  TQuorUIGif(const TQuorUIGif&) = delete;
  TQuorUIGif& operator=(const TQuorUIGif&) = delete;

  // Reads a whole GIF, replacing what was read before. Raises
  // EInvalidGraphicOperation. An image whose data could not fill its
  // rectangle is refused (code 6) before room is set aside for its pixels. An
  // error after the first complete image ends the read quietly with the images
  // read so far.
  void LoadFromStream(const uint8_t* data, size_t size);
  void LoadFromStream(std::string_view data) {
    LoadFromStream(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }

  // The error of this reader's last read, composition or look-up: 0 and "no
  // error" after a clean read; after a damaged tail, the error that ended it.
  int LastErrorCode() const { return lastErrorCode_; }
  const std::string& LastErrorText() const { return lastErrorText_; }

  const std::string& Signature() const { return signature_; }
  const TGifScreenDescriptor& ScreenDescriptor() const { return screen_; }
  int ImageCount() const { return static_cast<int>(images_.size()); }
  int ColorTableCount() const { return static_cast<int>(colorTables_.size()); }
  // Raises code 15 for an index outside the list.
  const TGifColorTable& ColorTable(int index) const;
  int Width() const { return screen_.rWidth; }
  int Height() const { return screen_.rHeight; }
  // True when any image's graphic control extension sets the transparency flag.
  bool Transparent() const;
  TColor TransparentColor() const { return kTransparentColor; }
  // The NETSCAPE loop count; -1 when the file has none.
  int LoopCount() const { return loopCount_; }

  // Descriptor values; an index outside 0..ImageCount-1 raises code 15.
  const TGifImageDescriptor& GetImageDescriptor(int image) const;
  int GetImageLeft(int image) const { return GetImageDescriptor(image).rLeft; }
  int GetImageTop(int image) const { return GetImageDescriptor(image).rTop; }
  int GetImageWidth(int image) const { return GetImageDescriptor(image).rWidth; }
  int GetImageHeight(int image) const { return GetImageDescriptor(image).rHeight; }
  // From the image's first graphic control extension: the delay in hundredths
  // (0 without one), the disposal method 0..3 (0 without one), the transparent
  // index (-1 unless its transparency flag is set).
  int GetImageDelay(int image) const;
  int GetImageDisposal(int image) const;
  int GetTransparentIndex(int image) const;

  // Every frame as the viewer sees it, each Width x Height: images drawn in
  // order on a transparent screen, an image's transparent pixels showing what
  // lies below; after a frame, disposal 2 clears the image's rectangle to
  // transparent and disposal 3 puts back what was there before it. Raises code
  // 25 when the animation is larger than the strip limits allow, and code 6
  // when the screen is larger than the images' data could fill.
  std::vector<TBitmap32> ComposeFrames();

  // All frames side by side in one bitmap (frame k at x = k x Width). Mask, when
  // given, receives a bitmap of the same size, white where the strip is
  // transparent and black elsewhere, or is emptied when no pixel is transparent.
  // Raises code 25 when the strip is too large for one bitmap.
  void GetStripBitmap(TBitmap32& Strip, TBitmap32* Mask = nullptr);

 private:
  class Reader;
  friend class Reader;

  void Clear();
  // Records the error as the last one and raises it.
  [[noreturn]] void Fail(const EInvalidGraphicOperation& e) const;
  std::vector<TBitmap32> Compose() const;
  const TGifExtension* GraphicControl(int image) const;

  std::string signature_ = "------";
  TGifScreenDescriptor screen_;
  std::vector<TGifImageDescriptor> images_;
  std::vector<TGifColorTable> colorTables_;
  int loopCount_ = -1;
  // The most pixels the images' data could fill, summed over the images.
  uint64_t dataCapacity_ = 0;
  mutable int lastErrorCode_ = gifNoError;
  mutable std::string lastErrorText_ = "no error";
};
