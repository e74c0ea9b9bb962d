// The slumbra executable: starts, runs the main loop, and ends cleanly on
// SIGINT or SIGTERM.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "app/SlumbraProgram.h"
#include "platform/runtime/EventLoop.h"
#include "public/FileHelpers.h"

int main(int argc, char** argv) {
  EventLoop& loop = EventLoop::Main();

  // Termination signals arrive as a readable fd on the loop, so quitting is an
  // ordinary event and everything after Run() still runs.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &mask, nullptr);
  const int sfd = signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  if (sfd < 0) {
    std::perror("slumbra: signalfd");
    return 1;
  }
  loop.AddFd(sfd, POLLIN, [&loop, sfd](short) {
    signalfd_siginfo info{};
    while (read(sfd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) loop.Quit(0);
  });

  TProgramEnvironment environment;
  environment.ExeFileName = GetExeFileName();
  for (int i = 1; i < argc; ++i) environment.Args.emplace_back(argv[i]);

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
  close(sfd);
  return code;
}
