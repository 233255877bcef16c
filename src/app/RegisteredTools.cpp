#include "app/core/ToolRegistry.h"

// The tool modules Brimora ships. Each tool's area installs its module here as
// it lands; ToolRegistry::order() keeps them in their fixed order.
void installRegisteredToolModules(ToolRegistry&) {}
