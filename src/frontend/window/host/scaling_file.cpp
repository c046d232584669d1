/*
 * Stores the picture scaling as one word in a file under the state directory and reads it back.
 * Reading reports an unusable file through a message and leaves the result's default scaling in
 * place, while writing returns an error text. Both go through the same path and words, and an
 * empty directory makes both do nothing.
 */
#include "frontend/window/host/scaling_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <span>

#include "frontend/common/quote.h"
#include "machine/core/file_in_making.h"
#include "machine/core/text_file.h"

namespace frontend {

namespace {

constexpr std::string_view kWholeWord = "whole";
constexpr std::string_view kFillWord = "4:3";
// Far more than the one word: a file this long is not ours.
constexpr size_t kMaxBytes = 64;

std::string PathIn(const std::string& state_dir) {
  return state_dir + "/" + std::string(kScalingFile);
}

// The result points into the argument's characters, so those must outlive it. "4:3\r\n" becomes
// "4:3", but a leading newline stays and the word then matches nothing.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

ScalingRead ReadScaling(const std::string& state_dir) {
  ScalingRead read;
  if (state_dir.empty()) return read;
  const std::string path = PathIn(state_dir);
  struct stat st {};
  // lstat does not follow links, so a dangling link is not taken for a missing file and goes on to
  // the read.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return read;
  std::string reason;
  std::optional<std::string> text =
      machine::ReadRegularFile(path, kMaxBytes, "window scaling", reason);
  const std::string shown = EscapeInput(path);
  const std::string fallback = "; the picture is scaled by whole multiples";
  if (!text) {
    read.message = shown + ": " + reason + fallback;
    return read;
  }
  const std::string_view word = Trimmed(*text);
  if (word == kWholeWord) return read;
  if (word == kFillWord) {
    read.scaling = Scaling::kFill;
    return read;
  }
  read.message = shown + " says " + QuoteInput(word) + ", not \"whole\" or \"4:3\"" + fallback;
  return read;
}

std::string KeepScaling(const std::string& state_dir, Scaling scaling) {
  // Empty also means success, so callers cannot tell that nothing was kept.
  if (state_dir.empty()) return "";
  const std::string line = std::string(scaling == Scaling::kFill ? kFillWord : kWholeWord) + "\n";
  std::string error;
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  if (!machine::ReplaceFileWhole(PathIn(state_dir), std::span(bytes, line.size()), error))
    return error;
  return "";
}

}  // namespace frontend
