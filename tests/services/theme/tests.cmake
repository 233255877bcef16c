# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/theme/AccentColorTest.cpp
  services/theme/ThemeManagerTest.cpp
  services/theme/TextStyleTest.cpp
  services/theme/ToolThemeTest.cpp
  services/theme/AccentPickerRowTest.cpp
  services/theme/StudioThemeRootTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
