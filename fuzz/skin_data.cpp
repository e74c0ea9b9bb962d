// Feeds arbitrary bytes to the two stored skin sources: as a skin item's
// compressed bitmap (which must decode to a picture or to nothing, never
// crash, never stay "getting") and as a stored SVG text (which must read back
// into documents or throw EGraphicError). What decodes must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quorui/core/QuorSkinData.h"
#include "quorui/core/QuorSkinItem.h"

namespace {

bool Same(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TQuorSkinItem item;
  item.BmpData.DataStream.assign(data, data + size);
  const TBitmap32 picture = *item.GetBmp();
  if (item.BmpStatus() != fbsValid) __builtin_trap();
  if (!picture.Empty()) {
    TQuorSkinItem copy;
    copy.SetBmp(picture);
    TQuorSkinItem again;
    again.BmpData.DataStream = copy.BmpData.DataStream;
    if (!Same(*again.GetBmp(), picture)) __builtin_trap();
  }

  TSkinSvgData svg;
  try {
    svg.LoadContent(data, size);
  } catch (const EGraphicError&) {
    return 0;
  }
  for (int i = 0; i < svg.SvgCount(); ++i)
    if (svg.GetSvgs(i).size() < 6) __builtin_trap();
  const std::vector<uint8_t> stored = svg.SaveContent();
  TSkinSvgData back;
  back.LoadContent(stored.data(), stored.size());
  if (back.Text() != svg.Text() || back.ID != svg.ID) __builtin_trap();
  return 0;
}
