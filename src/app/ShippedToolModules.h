#pragma once

class ToolRegistry;

// Installs the tool modules Brimora ships. Each tool's area installs its module
// here as it lands; ToolRegistry::order() keeps them in their fixed order. The
// program's registry takes them, and so does the benchmark facade's own.
void installShippedToolModules(ToolRegistry& registry);
