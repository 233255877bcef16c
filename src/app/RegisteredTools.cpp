#include "app/ShippedToolModules.h"
#include "navigation/ToolRegistry.h"

// The program's registry holds the shipped tools.
void installRegisteredToolModules(ToolRegistry& registry) { installShippedToolModules(registry); }
