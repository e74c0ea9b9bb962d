#pragma once

#include "app/task/LangTexts.h"
#include "app/task/SchedulerPorts.h"
#include "platform/system/power/PowerControl.h"

// What the offer to enable hibernation decided.
struct THibernateOffer {
  bool AllowCheck = true;    // the Hibernate item may become checked
  bool DisableItem = false;  // hibernation could not be enabled
};

// Runs before the Hibernate item becomes checked. When the system cannot
// hibernate, it offers to enable hibernation. Enabling it needs the
// administrator, so a Yes normally ends in the failure box, the item disabled
// and the change refused; a No keeps the choice (the action then fails at its
// moment and says why).
THibernateOffer OfferToEnableHibernation(PowerControl& Power, IMessageBox& MessageBox, ILangTexts& Lang);
