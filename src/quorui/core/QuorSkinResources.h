#pragma once

#include <span>
#include <string_view>

class TQuorSkinItem;
class TQuorSkinManager;

// The program's own skin files, compiled in (never read at run time).
struct TEmbeddedSkinFile {
  std::string_view Name;  // the file name, e.g. "test-button.svg"
  std::string_view Data;
};
std::span<const TEmbeddedSkinFile> EmbeddedSkinFiles();
// The bytes of the named file; empty when there is none.
std::string_view EmbeddedSkinFile(std::string_view Name);

// Adds an item for an embedded SVG file to the manager, through the item's
// SVG path (the picture is rendered on first use at the manager's factor).
// nullptr, and no item added, when there is no such file.
TQuorSkinItem* AddEmbeddedSvgItem(TQuorSkinManager& Manager, std::string_view Name, unsigned DefWidth,
                                  unsigned DefHeight, unsigned StateCount = 1);
