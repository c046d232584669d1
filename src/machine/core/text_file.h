// The whole of a file the user names to be read (a profile, a key script, a
// monitor script). Only a regular file is read: opening a FIFO that no one
// writes would wait for ever, and a device may never end, so the open does
// not wait and anything else is refused with its reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace machine {

// The text of `path`, at most `max_bytes` long; `what` names what it should
// be ("profile"). Empty with `reason` set ("it is a FIFO, not a regular
// file", "larger than 1 MiB, not a profile", the system's word) when it
// cannot be had.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t max_bytes,
                                           const std::string& what, std::string& reason);

// All that can be read from `fd` (standard input, say) up to its end, as
// ReadRegularFile reads a file.
std::optional<std::string> ReadToEnd(int fd, size_t max_bytes, const std::string& what,
                                     std::string& reason);

}  // namespace machine
