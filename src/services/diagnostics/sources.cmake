# Files of this area, relative to src/services.
list(APPEND SERVICES_SOURCES
  diagnostics/LocalDiagnosticSummary.cpp
  diagnostics/LocalDiagnosticsManager.cpp)
brimora_source_with_build_number(diagnostics/LocalDiagnosticsManager.cpp)
