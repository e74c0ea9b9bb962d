#pragma once

#include <memory>
#include <string>

class XServer;

// The tests' private X server for a test whose own code cannot see the X
// headers (their Time clashes with the clock's): only whether it runs, under
// which desktop, and its name.
class XDisplayOnly {
 public:
  XDisplayOnly();
  ~XDisplayOnly();
  bool Running() const;
  bool UnderWeston() const;
  const std::string& Missing() const;
  const std::string& Name() const;

 private:
  std::unique_ptr<XServer> server_;
};
