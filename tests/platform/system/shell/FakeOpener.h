#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/system/info/EnvGuard.h"

// Puts a fake xdg-open first on PATH for the life of the object; it writes
// each argument it gets, one per line, to a log file instead of opening anything.
class FakeOpener {
 public:
  explicit FakeOpener(const std::string& folder) : folder_(folder), log_(folder + "/opened.log") {
    mkdir(folder.c_str(), 0700);
    const std::string script = folder + "/xdg-open";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << log_
                          << "'\n";
    chmod(script.c_str(), 0700);
    const char* path = std::getenv("PATH");
    env_.Set("PATH", (folder + ":" + (path ? path : "")).c_str());
    std::remove(log_.c_str());
  }
  ~FakeOpener() {
    std::remove(log_.c_str());
    std::remove((folder_ + "/xdg-open").c_str());
    rmdir(folder_.c_str());
  }
  // What the opener received so far, waiting up to 2 s for it to show up.
  std::string Opened(bool expectSomething = true) const {
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(log_);
      std::stringstream s;
      s << in.rdbuf();
      if (!s.str().empty() || !expectSomething) return s.str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

 private:
  std::string folder_, log_;
  EnvGuard env_;
};
