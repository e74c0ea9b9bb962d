// The slumbra executable: starts, runs the main loop, and ends cleanly on
// SIGINT or SIGTERM.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/program/SlumbraProgram.h"
#include "app/task/ProcessTableFetch.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TerminationSignals.h"
#include "platform/system/info/XdgDirs.h"
#include "public/FileHelpers.h"

int main(int argc, char** argv) {
  EventLoop& loop = EventLoop::Main();
  TerminationSignals signals;
  std::string error;
  if (!signals.Watch(loop, &error)) {
    std::fprintf(stderr, "slumbra: %s\n", error.c_str());
    return 1;
  }

  TProgramEnvironment environment;
  environment.ExeFileName = GetExeFileName();
  for (int i = 1; i < argc; ++i) environment.Args.emplace_back(argv[i]);
  environment.SvgCacheFolder = CacheHomeDir() + "/slumbra/svg";
  environment.SvgShippedFolder =
      (std::filesystem::path(environment.ExeFileName).parent_path() / "SvgCache").string();

  int code = 0;
  {
    TSlumbraProgram program(std::move(environment));
    if (const std::optional<int> early = program.Start()) {
      code = *early;
    } else {
      code = loop.Run();
      program.Finish();
    }
  }
  // A process snapshot still being taken reads what the end tears down.
  ProcessTableFetch::AwaitWorkers();
  return code;
}
