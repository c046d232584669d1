// fdu: the Corvex System Setup and Test Utility on a simulated Corvex machine.
#include <iostream>

#include "app/lib/app.h"
#include "console/startup.h"

int main(int argc, char** argv) {
  return app::RunApp(argc, argv, fdu::Startup, std::cout, std::cerr);
}
