// The program says who it is at start-up; its tests do the same before any
// test runs, since they drive its parts without the program block.
#include "app/task/InstanceNames.h"

namespace {

[[maybe_unused]] const bool identified = (SetProgramIdentity(SlumbraIdentity()), true);

}  // namespace
