// What a run writes for the user (standard output, a --snapshots file) is
// only written once it has been closed without an error: a full disk, a
// quota or a device that takes nothing shows at the last flush, or at the
// close itself. Every such output is written through an OutputFile and
// closed through it, and a failure is one line and a failed run.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace app {

class OutputFile {
 public:
  // The process's standard output (descriptor 1), with what the C library
  // holds for it: the terminal's last screen is printed through stdio.
  static OutputFile StandardOutput();
  // `path` created or emptied for writing; `what` names its content in
  // messages ("the snapshots"). Check error() before writing.
  static OutputFile Open(const std::string& path, const std::string& what);

  ~OutputFile();
  OutputFile(OutputFile&&) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;

  std::ostream& stream() { return *stream_; }
  // Why the file could not be opened or written, as one line without
  // "fdu: " ("out.txt: cannot write the snapshots: No space left on
  // device"); empty while all is well.
  const std::string& error() const;

  // Flushes and closes. True when everything written reached the file;
  // otherwise error() says why. Closing twice does nothing more.
  bool Close();

  // The exit status of a run whose output this is, once closed: `status`
  // when all was written. Otherwise the line goes to `messages` and a run
  // that would have succeeded fails with status 2 (one that already failed
  // keeps its own status, which says more).
  int CloseForStatus(int status, std::ostream& messages);

 private:
  class Buffer;
  OutputFile(std::unique_ptr<Buffer> buffer);

  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

}  // namespace app
