/*
 * Checks against the C library that SharedLibrary falls through to the first name that loads,
 * binds its functions by name, and reports failures through return values and Error().
 */
#include "platform/base/SharedLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(SharedLibrary, BindsASymbolOfTheFirstNameThatLoads) {
  SharedLibrary library({"libslumbra-none.so.9", "libc.so.6"});
  ASSERT_TRUE(library.Loaded()) << library.Error();
  pid_t (*ownPid)() = nullptr;
  // Fatal on failure, because the next line would call a null pointer.
  ASSERT_TRUE(library.Bind(ownPid, "getpid"));
  EXPECT_EQ(ownPid(), getpid());
}

TEST(SharedLibrary, WhatIsMissingIsNamed) {
  SharedLibrary none({"libslumbra-none.so.9", "libslumbra-other.so.1"});
  EXPECT_FALSE(none.Loaded());
  EXPECT_NE(none.Error().find("libslumbra-none.so.9"), std::string::npos) << none.Error();
  EXPECT_NE(none.Error().find("libslumbra-other.so.1"), std::string::npos) << none.Error();
  int (*call)() = nullptr;
  EXPECT_FALSE(none.Bind(call, "getpid"));

  SharedLibrary c({"libc.so.6"});
  EXPECT_FALSE(c.Bind(call, "slumbra_no_such_call"));
  // A failed Bind must leave the pointer null, so callers can test it.
  EXPECT_EQ(call, nullptr);
  EXPECT_NE(c.Error().find("slumbra_no_such_call"), std::string::npos) << c.Error();
}
