// fdu: the Corvex System Setup and Test Utility on a simulated Corvex machine.
#include <iostream>

#include "app/lib/app.h"
#include "program/program.h"

int main(int argc, char** argv) {
  return app::RunApp(argc, argv, fdu::FieldDiagnostics, std::cout, std::cerr);
}
