#pragma once

#include <initializer_list>
#include <string>

// A library loaded when the program first needs it rather than when it starts:
// libraries that drag in dozens of others (the HTTP client, the SVG renderer)
// would otherwise be mapped and relocated before the first window shows.
// A library once loaded stays for the life of the process; some (GLib) cannot
// be unloaded at all.
class SharedLibrary {
 public:
  // Loads the first of the names that loads; otherwise Loaded() is false and
  // Error() says why.
  explicit SharedLibrary(std::initializer_list<const char*> names);
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Points slot at the symbol, searched in the library and the libraries it
  // loaded; false, with Error() naming the symbol, when it is not there.
  template <class Function>
  bool Bind(Function*& slot, const char* name) {
    slot = reinterpret_cast<Function*>(Symbol(name));
    return slot != nullptr;
  }

 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  std::string error_;
};
