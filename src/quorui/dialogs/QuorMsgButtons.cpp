/*
 * Turns a requested set of buttons into the ordered list that the box paints, and maps each button
 * to the number a call returns. The order comes from a fixed table, and a button's position there
 * is also what the default index and the arrow keys count in. Captions come from the caller's set
 * or from built-in defaults.
 */
#include "quorui/dialogs/QuorMsgButtons.h"

#include "quorui/core/QuorCaptionHintManager.h"

namespace {

struct Known {
  TMsgDlgButtons Set;
  std::vector<TMsgDlgBtn> Order;  // rightmost first
};

const std::vector<Known>& KnownSets() {
  static const std::vector<Known> sets = {
      {{mbOK}, {mbOK}},
      {{mbYes, mbNo}, {mbNo, mbYes}},
      {{mbOK, mbCancel}, {mbCancel, mbOK}},
      {{mbAbort, mbIgnore}, {mbAbort, mbIgnore}},
      {{mbAbort, mbRetry, mbIgnore}, {mbAbort, mbRetry, mbIgnore}},
      {{mbYes, mbNo, mbCancel}, {mbCancel, mbNo, mbYes}},
      {{mbYes, mbNo, mbCancel, mbNoToAll, mbYesToAll}, {mbCancel, mbYesToAll, mbNo, mbNoToAll, mbYes}},
  };
  return sets;
}

std::string Caption(TMsgDlgBtn b, const TQuorBtnCaptionSet* c) {
  static const TQuorBtnCaptionSet fixed;
  const TQuorBtnCaptionSet& s = c ? *c : fixed;
  switch (b) {
    case mbYes:
      return s.BtnYes;
    case mbNo:
      return s.BtnNo;
    case mbOK:
      return s.BtnOk;
    case mbCancel:
      return s.BtnCancel;
    case mbAbort:
      return s.BtnAbort;
    case mbRetry:
      return s.BtnRetry;
    case mbIgnore:
      return s.BtnIgnore;
    case mbAll:
      return s.BtnAll;
    case mbNoToAll:
      return s.BtnNoToAll;
    case mbYesToAll:
      return s.BtnYesToAll;
    case mbHelp:
      return s.BtnHelp;
    case mbClose:
      return s.BtnClose;
  }
  // Reached only by a value outside the enumeration, which gets an empty caption.
  return {};
}

}  // namespace

bool BuildMsgButtons(const TMsgDlgButtons& Buttons, const TQuorBtnCaptionSet* Captions, int DefBtnIndex,
                     std::vector<TBtnInfo>& Out) {
  for (const Known& k : KnownSets()) {
    // The whole set must match; a subset or superset of an entry does not count.
    if (!(k.Set == Buttons)) continue;
    Out.clear();
    for (size_t i = 0; i < k.Order.size(); ++i) {
      TBtnInfo b;
      b.BtnModel = k.Order[i];
      b.BtnCaption = Caption(b.BtnModel, Captions);
      // The index counts from the right: for OK and Cancel the order is Cancel, OK, so 1 focuses
      // OK. An index outside the list focuses nothing, and FormKeyDown then ignores Return and the
      // arrows.
      b.IsFocus = int(i) == DefBtnIndex;
      Out.push_back(b);
    }
    return true;
  }
  // For an unlisted set, Out keeps its previous content.
  return false;
}

int MsgButtonResult(TMsgDlgBtn Btn) {
  switch (Btn) {
    case mbOK:
      return 1;
    case mbCancel:
      return 2;
    case mbAbort:
      return 3;
    case mbRetry:
      return 4;
    case mbIgnore:
      return 5;
    case mbYes:
      return 6;
    case mbNo:
      return 7;
    case mbClose:
      // Same result as the close box and Escape.
      return kMsgCloseResult;
    case mbAll:
      return 12;
    case mbNoToAll:
      return 13;
    case mbYesToAll:
      return 14;
    case mbHelp:
      return 0;
  }
  return 0;
}
