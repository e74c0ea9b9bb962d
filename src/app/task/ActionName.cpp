/*
 * Turns a shutdown action into fixed English wording for the log; a value that matches no case
 * gets "unknown action".
 */
#include "app/task/ActionName.h"

const char* ActionName(TShutAction Action) {
  switch (Action) {
    case csShutdown:
      return "shut down";
    case csReboot:
      return "restart";
    case csLoginoff:
      return "log off";
    case csHibernation:
      return "hibernate";
    case cssleep:
      return "sleep";
    case csLock:
      return "lock";
    case csKill:
      return "close applications";
  }
  return "unknown action";
}
