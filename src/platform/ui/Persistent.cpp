/*
 * Builds the error for an assignment between kinds that do not fit, naming both objects by their
 * run-time class.
 */
#include "platform/ui/Persistent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  // When demangling fails, the raw type name still gives the message some text.
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void TPersistent::AssignError(const TPersistent* source) const {
  throw EConvertError("Cannot assign a " + (source ? ClassNameOf(typeid(*source)) : std::string("nil")) +
                      " to a " + ClassNameOf(typeid(*this)));
}
