#pragma once

#include <cstddef>

// Watches the sizes asked of operator new (this test program replaces it) and
// keeps the largest while a watch lives: a reader's refusal of a file that
// claims a huge picture shows as the absence of a huge request, whatever the
// machine's memory does.
class LargestAllocation {
 public:
  LargestAllocation();
  ~LargestAllocation();
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  // The largest single request since the watch began, in bytes.
  size_t Bytes() const;
};
