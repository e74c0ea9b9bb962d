/*
 * Produces GIF test data and a reference decoding of it, both through giflib. EncodeGif turns a
 * layout into file bytes held in a string, and GiflibFrames reads such bytes back and composes
 * whole-screen frames from the images. Callbacks connect giflib to the strings through its
 * UserData pointer, so no temporary files are needed. The palette and index generators are seeded,
 * which makes their output repeatable.
 */
#include "quorui/images/GifFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Returns a map the caller must free, or null for an empty palette, which giflib takes as no
// colour map. GifMakeMapObject also returns null unless the number of colours is a power of two.
ColorMapObject* MakeMap(const std::vector<GifRgb>& palette) {
  if (palette.empty()) return nullptr;
  std::vector<GifColorType> colours(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// giflib treats a returned count other than len as a write error.
int WriteToString(GifFileType* gif, const GifByteType* bytes, int len) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), len);
  return len;
}

// A read position over a borrowed string, which must outlive the giflib handle using it.
struct Source {
  const std::string* data;
  size_t pos = 0;
};

int ReadFromString(GifFileType* gif, GifByteType* bytes, int len) {
  auto* src = static_cast<Source*>(gif->UserData);
  // Near the end fewer bytes than asked are copied, and the short count tells giflib that the data
  // has run out.
  size_t n = std::min<size_t>(len, src->data->size() - src->pos);
  std::memcpy(bytes, src->data->data() + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

}  // namespace

std::string EncodeGif(const GifLayout& layout) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &err);
  EXPECT_NE(gif, nullptr);
  // The version must be set before the screen descriptor, because that call writes the file
  // signature; the extensions below belong to GIF89a.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeMap(layout.globalPalette);
  EXPECT_EQ(EGifPutScreenDesc(gif, layout.width, layout.height, 8, 0, global), GIF_OK);
  if (layout.loopCount >= 0) {
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    // The count is stored low byte first after the sub-block id 1: 300 becomes 1, 44, 1.
    const uint8_t loop[3] = {1, uint8_t(layout.loopCount & 0xFF), uint8_t(layout.loopCount >> 8)};
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifFrameLayout& f : layout.frames) {
    // A control block applies to the image that follows it, so it has to be written before the
    // image descriptor.
    if (f.withControl) {
      GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparentIndex};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    ColorMapObject* local = MakeMap(f.localPalette);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), GIF_OK);
    // giflib keeps its own copy of the map, so this one can be freed before the lines are written.
    GifFreeMapObject(local);
    std::vector<int> rows;
    // EGifPutLine stores rows in the order given, so interlaced rows must be put in pass order
    // here. Height 9 gives 0, 8, then 4, then 2, 6, then 1, 3, 5, 7.
    if (f.interlaced) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.height; y += step[p]) rows.push_back(y);
    } else {
      for (int y = 0; y < f.height; ++y) rows.push_back(y);
    }
    // EGifPutLine takes a writable buffer and masks the indexes in place, so each row is copied
    // out of the const layout first.
    std::vector<GifPixelType> line(f.width);
    for (int y : rows) {
      std::memcpy(line.data(), f.pixels.data() + size_t(y) * f.width, f.width);
      EXPECT_EQ(EGifPutLine(gif, line.data(), f.width), GIF_OK);
    }
  }
  GifFreeMapObject(global);
  // Closing writes the trailer, so out is a complete file only after this call.
  EXPECT_EQ(EGifCloseFile(gif, &err), GIF_OK);
  return out;
}

std::vector<TBitmap32> GiflibFrames(const std::string& data) {
  std::vector<TBitmap32> frames;
  Source src{&data};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, ReadFromString, &err);
  if (!gif) {
    ADD_FAILURE() << "giflib cannot open the file: " << GifErrorString(err);
    return frames;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "giflib cannot read the file: " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &err);
    return frames;
  }
  TBitmap32 screen(gif->SWidth, gif->SHeight);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    const GifImageDesc& d = img.ImageDesc;
    // An image without a control block gets these values: no transparent index and no disposal.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    // Saved before drawing, since disposal 3 has to bring back the screen as it was without this
    // image.
    TBitmap32 before = screen;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        // Rows are read from top to bottom even for interlaced images, because DGifSlurp has
        // already put them in display order.
        int index = img.RasterBits[size_t(y) * d.Width + x];
        if (index == gcb.TransparentColor) continue;
        // An index past the end of the map is drawn as opaque black.
        GifColorType c = index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
        screen.SetPixel(d.Left + x, d.Top + y, 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue);
      }
    // The frame is stored before its disposal is applied; disposal affects what the next image is
    // drawn on.
    frames.push_back(screen);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND)
      screen.FillRect(d.Left, d.Top, d.Left + d.Width, d.Top + d.Height, 0);
    else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
      screen = before;
  }
  DGifCloseFile(gif, &err);
  return frames;
}

std::vector<GifRgb> TestPalette(int n, uint32_t seed) {
  // The standard fixes mt19937's sequence, so a seed gives the same colours everywhere. The blue
  // byte wraps after 256 entries, which limits the promise of distinct colours to that size.
  std::mt19937 rng(seed);
  std::vector<GifRgb> p(n);
  for (int i = 0; i < n; ++i)
    p[i] = {uint8_t(rng()), uint8_t(rng()), uint8_t(i)};  // the blue byte keeps them distinct
  return p;
}

std::vector<uint8_t> RandomIndexes(int count, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(count);
  // Runs of equal indexes, as in real pictures, so the code table fills with long strings.
  for (int i = 0; i < count;) {
    uint8_t c = uint8_t(rng() % colours);
    // Runs are 1 to 6 long, and the test on i cuts the last one off at count.
    for (int run = 1 + rng() % 6; run > 0 && i < count; --run) v[i++] = c;
  }
  return v;
}

void WriteDiagonalGif(const std::string& path, int delay) {
  GifLayout g;
  g.width = g.height = 8;
  g.globalPalette = {{0, 0, 0}, {230, 60, 40}, {40, 160, 60}, {40, 80, 220}};
  for (int k = 0; k < 3; ++k) {
    GifFrameLayout fr;
    fr.width = fr.height = 8;
    fr.withControl = true;
    fr.delay = delay;
    fr.transparentIndex = 0;
    fr.pixels.assign(64, uint8_t(k + 1));
    // In an 8-wide frame, index p * 9 is row p, column p, which is the diagonal.
    for (int p = 0; p < 8; ++p) fr.pixels[size_t(p * 9)] = 0;
    g.frames.push_back(fr);
  }
  const std::string data = EncodeGif(g);
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    ADD_FAILURE() << "cannot write " << path;
    return;
  }
  std::fwrite(data.data(), 1, data.size(), out);
  std::fclose(out);
}
