#include "console/startup_facts.h"

namespace fdu {

StartupFacts& Facts() {
  static StartupFacts facts;
  return facts;
}

StartupHooks& RegisteredStartupHooks() {
  static StartupHooks hooks;
  return hooks;
}

}  // namespace fdu
