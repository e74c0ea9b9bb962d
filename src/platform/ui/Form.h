#pragma once

#include "platform/ui/CustomForm.h"

// The form of the class library's designer-made forms: the same, by its usual name.
class TForm : public TCustomForm {
 public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};
