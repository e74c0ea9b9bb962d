#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/system/info/TempFolder.h"

// A test with a fresh folder of its own, removed with everything in it
// afterwards; dir_ is its path without the trailing '/'.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  const std::string dir_ = folder_.Path().substr(0, folder_.Path().size() - 1);
};
