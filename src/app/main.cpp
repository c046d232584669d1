// fdu: the Corvex System Setup and Test Utility on a simulated Corvex machine.
#include <unistd.h>

#include <iostream>
#include <string>

#include "app/lib/app.h"
#include "app/lib/output_file.h"
#include "app/lib/process_start.h"
#include "program/program.h"

int main(int argc, char** argv) {
  // Before anything is opened.
  if (std::string problem = app::PrepareProcess(); !problem.empty()) {
    const std::string line = "fdu: " + problem + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    return 2;
  }
  app::OutputFile out = app::OutputFile::StandardOutput();
  const int status = app::RunApp(argc, argv, fdu::FieldDiagnostics, out.stream(), std::cerr);
  return out.CloseForStatus(status, std::cerr);
}
