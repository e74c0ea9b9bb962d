/*
 * Packs a key and its modifiers into one number, unpacks it and writes it as text. The low byte
 * goes through KeyName, and the modifier bits above it are tested one by one.
 */
#include "platform/ui/ShortCut.h"

#include "platform/ui/Messages.h"

namespace {

// An empty result marks a key without a name.
std::string KeyName(uint16_t key) {
  // The virtual-key codes of digits and capital letters equal their ASCII codes, so the code is
  // the text.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  // Covers F1 to F24: VK_F1 + 23 gives 23 + 1 = 24.
  if (key >= VK_F1 && key <= VK_F1 + 23) return "F" + std::to_string(key - VK_F1 + 1);
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return "Num " + std::to_string(key - VK_NUMPAD0);
  switch (key) {
    case VK_BACK:
      return "BkSp";
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Enter";
    case VK_ESCAPE:
      return "Esc";
    case VK_SPACE:
      return "Space";
    case VK_PRIOR:
      return "PgUp";
    case VK_NEXT:
      return "PgDn";
    case VK_END:
      return "End";
    case VK_HOME:
      return "Home";
    case VK_LEFT:
      return "Left";
    case VK_UP:
      return "Up";
    case VK_RIGHT:
      return "Right";
    case VK_DOWN:
      return "Down";
    case VK_INSERT:
      return "Ins";
    case VK_DELETE:
      return "Del";
    case VK_MULTIPLY:
      return "Num *";
    case VK_ADD:
      return "Num +";
    case VK_SUBTRACT:
      return "Num -";
    case VK_DECIMAL:
      return "Num .";
    case VK_DIVIDE:
      return "Num /";
    case 0xBA:
      return ";";
    case 0xBB:
      return "=";
    case 0xBC:
      return ",";
    case 0xBD:
      return "-";
    case 0xBE:
      return ".";
    case 0xBF:
      return "/";
    case 0xC0:
      return "`";
    case 0xDB:
      return "[";
    case 0xDC:
      return "\\";
    case 0xDD:
      return "]";
    case 0xDE:
      return "'";
  }
  return {};
}

}  // namespace

TShortCut ShortCut(uint16_t key, TShiftState shift) {
  // A key above 0xFF would run into the modifier bits, so it gives no shortcut at all.
  if (key & 0xFF00) return scNone;
  TShortCut s = key;
  // F1 (0x70) with Shift and Ctrl becomes 0x70 + 0x2000 + 0x4000 = 0x6070.
  if (shift & ssShift) s |= scShift;
  if (shift & ssCtrl) s |= scCtrl;
  if (shift & ssAlt) s |= scAlt;
  return s;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
  // Buttons and other state bits given to ShortCut were not stored, so only Shift, Ctrl and Alt
  // can come back.
  key = shortCut & 0xFF;
  shift = 0;
  if (shortCut & scShift) shift |= ssShift;
  if (shortCut & scCtrl) shift |= ssCtrl;
  if (shortCut & scAlt) shift |= ssAlt;
}

std::string ShortCutToText(TShortCut shortCut) {
  std::string name = KeyName(shortCut & 0xFF);
  // Without a key name no lone prefix such as "Ctrl+" is returned.
  if (name.empty()) return {};
  std::string prefix;
  if (shortCut & scShift) prefix += "Shift+";
  if (shortCut & scCtrl) prefix += "Ctrl+";
  if (shortCut & scAlt) prefix += "Alt+";
  return prefix + name;
}
