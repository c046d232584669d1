// What the process sets right before it opens anything.
#pragma once

#include <string>

namespace app {

// Descriptors 0, 1 and 2 open: one that was closed is opened on /dev/null,
// so that the first file the run opens (a disk image, say) does not become
// its standard output and get the snapshots written into it. And a file
// size limit (ulimit -f) makes a write fail, reported like a full disk,
// instead of killing the process in the middle of a save with SIGXFSZ.
// Empty, or why the descriptors could not be made safe.
std::string PrepareProcess();

}  // namespace app
