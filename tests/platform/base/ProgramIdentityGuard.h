#pragma once

#include <utility>

#include "platform/base/ProgramIdentity.h"

// Sets who the program is for one test and puts the old identity back.
class ProgramIdentityGuard {
 public:
  explicit ProgramIdentityGuard(ProgramIdentity identity) : saved_(Program()) {
    SetProgramIdentity(std::move(identity));
  }
  ProgramIdentityGuard(const ProgramIdentityGuard&) = delete;
  ProgramIdentityGuard& operator=(const ProgramIdentityGuard&) = delete;
  ~ProgramIdentityGuard() { SetProgramIdentity(saved_); }

 private:
  ProgramIdentity saved_;
};
