/*
 * Gives the translated word for an action, passing an English default along.
 */
#include "app/ActionWord.h"

namespace {

struct TActionWord {
  const char* Key;
  const char* Default;
};
// Rows follow the numeric order of TShutAction, which indexes them directly.
constexpr TActionWord ActionWords[] = {
    {"shutdown", "shut down"},         {"reboot", "Restart"}, {"loginoff", "login off"},
    {"hibernate", "hibernate"},        {"Sleep", "Sleep"},    {"LockScreen", "Screen Off"},
    {"KillApp", "Close applications"},
};

}  // namespace

std::string ActionWord(TShutAction Action, ILangTexts& Lang) {
  // An action out of range takes row 0, "shut down".
  const TActionWord& word = ActionWords[Action >= csShutdown && Action <= csKill ? Action : 0];
  return Lang.ReadLangText("Slumbra", word.Key, word.Default);
}
