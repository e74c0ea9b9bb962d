/*
 * Refuses every request to enable hibernation, leaving the reason in lastError_.
 */
#include "platform/system/power/PowerControl.h"

bool PowerControl::EnableHibernation() {
  return Fail("hibernation can only be enabled by the administrator");
}
