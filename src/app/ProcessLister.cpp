/*
 * Supplies the default process source, which takes a fresh snapshot on each call.
 */
#include "app/ProcessLister.h"

TProcessLister SystemProcessLister() {
  return [] { return ProcessSnapshot::Take().Entries(); };
}
