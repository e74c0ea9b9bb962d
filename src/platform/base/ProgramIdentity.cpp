/*
 * Keeps one process-wide identity in a function-local static, built on first use, so reads before
 * SetProgramIdentity find empty fields.
 */
#include "platform/base/ProgramIdentity.h"

#include <utility>

namespace {

ProgramIdentity& Current() {
  static ProgramIdentity identity;
  return identity;
}

}  // namespace

void SetProgramIdentity(ProgramIdentity identity) {
  Current() = std::move(identity);
}

const ProgramIdentity& Program() {
  return Current();
}

std::string LogPrefix() {
  return Program().command.empty() ? std::string() : Program().command + ": ";
}
