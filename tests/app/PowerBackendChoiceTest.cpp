/*
 * Checks which backend the factory builds for a choice string, passed directly or read from the
 * environment, and that the backend then acts. The log choice is proved by its file's content, the
 * logind choice by the calls a fake logind received on a private bus. Each test starts with
 * DISPLAY cleared.
 */
#include "app/power/PowerBackendChoice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/TempFolderTest.h"
#include "platform/system/info/EnvGuard.h"
#include "platform/system/power/FakeLogind.h"
#include "platform/system/power/LogPowerBackend.h"
#include "platform/system/power/LogindPowerBackend.h"

namespace {

class PowerBackendChoice : public TempFolderTest {
 protected:
  void SetUp() override { env_.Set("DISPLAY", nullptr); }
  EnvGuard env_;
};

TEST_F(PowerBackendChoice, LogBackendFromTheEnvironment) {
  const std::string log = dir_ + "/actions.log";
  env_.Set("SLUMBRA_POWER_BACKEND", ("log:" + log).c_str());
  std::unique_ptr<PowerBackend> backend = CreatePowerBackendFromEnvironment();
  ASSERT_NE(dynamic_cast<LogPowerBackend*>(backend.get()), nullptr);
  EXPECT_TRUE(backend->PowerOff());
  EXPECT_EQ(TempFolder::Read(log), "poweroff\n");
}

TEST_F(PowerBackendChoice, UnknownBackendIsAnError) {
  // The prefix is matched in lower case and "log:" needs a path after it; each refusal must quote
  // the choice in its error.
  for (const char* choice : {"log:", "bogus", "LOG:/tmp/x", "logind:"}) {
    std::string error;
    EXPECT_EQ(CreatePowerBackend(choice, &error), nullptr) << choice;
    EXPECT_NE(error.find(choice), std::string::npos) << error;
  }
}

TEST_F(PowerBackendChoice, RealBackendTakesTheBusFromTheEnvironment) {
  PrivateBus bus;
  FakeLogind fake(bus.Address());
  env_.Set("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str());
  env_.Set("XDG_SESSION_ID", FakeLogind::kSessionId);
  // Both choices reboot once through the same fake, hence the count of 2 below.
  for (const char* choice : {"", "logind"}) {
    std::unique_ptr<PowerBackend> backend = CreatePowerBackend(choice);
    ASSERT_NE(dynamic_cast<LogindPowerBackend*>(backend.get()), nullptr);
    EXPECT_TRUE(backend->Reboot()) << backend->LastError();
  }
  auto calls = fake.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Reboot(false)"), 2);
}

}  // namespace
