#include "console/pc.h"

#include <cassert>

namespace fdu {

namespace {
platform::Platform* g_pc = nullptr;
}

void BindPc(platform::Platform& pc) { g_pc = &pc; }

platform::Platform& Pc() {
  assert(g_pc != nullptr);
  return *g_pc;
}

}  // namespace fdu
