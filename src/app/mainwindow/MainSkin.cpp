#include "app/mainwindow/MainSkin.h"

#include <string>

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"
#include "quorui/core/QuorSkinResources.h"

namespace {

struct TSkinPicture {
  int Index;
  const char* File;  // "<File>-light.svg" and "<File>-dark.svg"
  unsigned Width, Height;
  unsigned States;
  unsigned Images;
};

constexpr TSkinPicture kPictures[] = {
    {MainSkin::Close, "caption-close", 30, 24, 4, 1},
    {MainSkin::Menu, "caption-menu", 30, 24, 4, 1},
    {MainSkin::News, "news", 24, 24, 4, 1},
    {MainSkin::Support, "support", 24, 24, 4, 1},
    // Check cells: image 0 unchecked, image 1 checked, side by side per state.
    {MainSkin::CheckCell, "check", 14, 14, 4, 2},
    {MainSkin::RadioCell, "radio", 14, 14, 4, 2},
    {MainSkin::Minimise, "caption-minimise", 30, 24, 4, 1},
    {MainSkin::StartGlyph, "start", 16, 16, 1, 1},
    {MainSkin::Logo, "logo", 24, 24, 1, 1},
    {MainSkin::CancelGlyph, "stop", 16, 16, 1, 1},
    {MainSkin::Box, "box", 20, 24, 4, 1},
    {MainSkin::EyeShown, "eye-shown", 16, 16, 4, 1},
    {MainSkin::EyeMasked, "eye-masked", 16, 16, 4, 1},
};

const TSkinPicture* PictureAt(int Index) {
  for (const TSkinPicture& p : kPictures)
    if (p.Index == Index) return &p;
  return nullptr;
}

}  // namespace

void LoadMainSkin(TQuorSkinManager& Manager, bool Dark) {
  TQuorSkinItems& items = *Manager.Skins();
  items.Clear();
  for (int index = 0; index < MainSkin::Count; ++index) {
    const TSkinPicture* p = PictureAt(index);
    TQuorSkinItem* item = nullptr;
    if (p) {
      const std::string file = std::string(p->File) + (Dark ? "-dark.svg" : "-light.svg");
      item = AddEmbeddedSvgItem(Manager, file, p->Width, p->Height, p->States);
    }
    // A gap (or a missing file) still takes its index, so the later items keep theirs.
    if (!item) {
      items.Add();
      continue;
    }
    item->ImgCount = static_cast<uint8_t>(p->Images);
    // The box is drawn in nine parts: rounded corners, stretched edges and middle.
    if (index == MainSkin::Box) item->Split = TQuorUIRect(6, 6, 14, 18);
  }
}
