/*
 * Words an action in the user's language, passing the table's English text as the default.
 */
#include "app/task/ActionWord.h"

namespace {

struct TActionWord {
  const char* Key;
  const char* Default;
};
// Rows must follow the order of TShutAction's values, because ActionWord uses the action itself as
// the index.
constexpr TActionWord ActionWords[] = {
    {"shutdown", "shut down"},         {"reboot", "restart"}, {"loginoff", "log off"},
    {"hibernate", "hibernate"},        {"Sleep", "sleep"},    {"LockScreen", "lock the screen"},
    {"KillApp", "close applications"},
};

}  // namespace

std::string ActionWord(TShutAction Action, ILangTexts& Lang) {
  const TActionWord& word = ActionWords[Action >= csShutdown && Action <= csKill ? Action : 0];
  return Lang.ReadLangText("Slumbra", word.Key, word.Default);
}
