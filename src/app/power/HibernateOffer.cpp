/*
 * Asks one question when the system cannot hibernate and turns the outcome into two flags. The
 * result starts as "allow", so only a Yes that fails to enable hibernation changes it.
 */
#include "app/power/HibernateOffer.h"

THibernateOffer OfferToEnableHibernation(PowerControl& Power, IMessageBox& MessageBox, ILangTexts& Lang) {
  THibernateOffer offer;
  if (Power.CanHibernate()) return offer;
  const int answer = MessageBox.MsgDlg(
      Lang.ReadLangText("Translation", "Information", "Information"),
      Lang.ReadLangText(
          "Message", "HibernateDisabled",
          "Hibernation is disabled. Slumbra was unable to set up this task. Do you want to enable "
          "hibernation?"),
      TMsgDlgType::Information, TMsgDlgButtons::YesNo);
  // Any answer but Yes returns the defaults, AllowCheck true and DisableItem false, and leaves the
  // system untouched.
  if (answer != mrYes) return offer;
  // The request is refused here; the system may still have been set up meanwhile.
  if (!Power.EnableHibernation() && !Power.CanHibernate()) {
    MessageBox.MsgDlg("Information",
                      Lang.ReadLangText("Message", "HibernateFailed",
                                        "Failed to enable hibernation. Please contact your administrator."),
                      TMsgDlgType::Information, TMsgDlgButtons::Ok);
    // Both flags are set together: the first refuses this check, the second marks the item itself
    // as unavailable.
    offer.AllowCheck = false;
    offer.DisableItem = true;
    return offer;
  }
  MessageBox.MsgDlg("Information",
                    Lang.ReadLangText("Message", "Hibernatesucceed",
                                      "Hibernation is enabled. You can set Sleep and Hibernate tasks."),
                    TMsgDlgType::Information, TMsgDlgButtons::Ok);
  return offer;
}
