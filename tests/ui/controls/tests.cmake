# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/controls/StudioControlMetricsTest.cpp
  ui/controls/StudioControlsBehaviourTest.cpp
  ui/controls/StudioControlsReviewTest.cpp
  ui/controls/StudioButtonSymbolTest.cpp
  ui/controls/ContrastTest.cpp
  ui/controls/RoundedSurfaceTest.cpp)
# The symbol sheets are compared with reference pictures kept in the sources.
set_source_files_properties(ui/controls/StudioButtonSymbolTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRIMORA_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
