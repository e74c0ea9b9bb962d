/*
 * Tries library names in order, collecting the reason for each failure until one loads, then looks
 * symbols up through that handle.
 */
#include "platform/base/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_) {
      error_.clear();
      return;
    }
    // dlerror forgets its message once read, so it is called once.
    const char* why = dlerror();
    if (!error_.empty()) error_ += "; ";
    error_ += why ? why : std::string(name) + " could not be loaded";
  }
  if (error_.empty()) error_ = "no library named";
}

void* SharedLibrary::Symbol(const char* name) {
  if (!handle_) return nullptr;
  dlerror();
  void* address = dlsym(handle_, name);
  if (!address) error_ = std::string(name) + " is missing from the library";
  return address;
}
