#pragma once

#include <string>
#include <typeinfo>

#include "platform/base/Exception.h"
#include "platform/ui/UiTypes.h"

// Something whose value can be copied from another of a fitting kind. Assign
// asks the source to copy itself (AssignTo) when the target does not know the
// source's kind; when neither knows the other it throws EConvertError.
class TPersistent : public TObject {
 public:
  virtual void Assign(const TPersistent* source) {
    if (source)
      source->AssignTo(this);
    else
      AssignError(nullptr);
  }

 protected:
  virtual void AssignTo(TPersistent* dest) const { dest->AssignError(this); }
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// The readable name of an object's class ("TFont").
std::string ClassNameOf(const std::type_info& type);
