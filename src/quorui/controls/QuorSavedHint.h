#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/text/Font.h"
#include "platform/ui/Control.h"

using TQuorAutoFitEvent = std::function<void(TObject* Sender, int& W, int& H)>;
using TQuorFontEvent = std::function<void(TObject* Sender, TFont& Font)>;

// Remembers the hint a control had before its cut caption took its place, so
// that it can be put back when the caption fits again. An empty designer hint
// is remembered as empty, which is different from nothing remembered.
class SavedHint {
 public:
  // Cut: save Hint and ShowHint, show the caption as the hint. Not cut: put
  // the saved ones back.
  void Update(TControl& Control, bool Cut);
  // Puts a saved hint back (auto hint turned off, or the caption wraps now).
  void Restore(TControl& Control);
  bool Saved() const { return FHint.has_value(); }

 private:
  std::optional<std::string> FHint;
  bool FShowHint = false;
};

// Tells that the control's value changed (CM_CHANGED with the control; the
// windowless base hands it on to the parent).
void NotifyChanged(TControl& Control);

// Keeps the control's position and gives it the size W x H when both are above 0.
void FitControl(TControl& Control, int W, int H);
