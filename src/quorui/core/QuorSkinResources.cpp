/*
 * Finds compiled-in skin files by exact name and turns one of them into a new SVG item at the end
 * of a manager's list.
 */
#include "quorui/core/QuorSkinResources.h"

#include <string>

#include "quorui/core/QuorSkinItem.h"
#include "quorui/core/QuorSkinManager.h"

std::string_view EmbeddedSkinFile(std::string_view Name) {
  for (const TEmbeddedSkinFile& file : EmbeddedSkinFiles())
    if (file.Name == Name) return file.Data;
  return {};
}

TQuorSkinItem* AddEmbeddedSvgItem(TQuorSkinManager& Manager, std::string_view Name, unsigned DefWidth,
                                  unsigned DefHeight, unsigned StateCount) {
  const std::string_view data = EmbeddedSkinFile(Name);
  // Tested before Add, so a failed lookup leaves the list unchanged; a file without bytes counts
  // as missing too.
  if (data.empty()) return nullptr;
  TQuorSkinItem* item = Manager.Skins()->Add();
  item->Name = std::string(Name);
  item->DefWidth = DefWidth;
  item->DefHeight = DefHeight;
  item->StateCount = static_cast<uint8_t>(StateCount ? StateCount : 1);
  item->SvgData.AddSvg(std::string(data));
  return item;
}
