# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  services/localization/LocalizationCenterTest.cpp
  services/localization/TranslationTableTest.cpp
  services/localization/CountTextTest.cpp)
# The table test reads the program's sources for the texts they look up.
set_source_files_properties(services/localization/TranslationTableTest.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRIMORA_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES services/localization/LanguageOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES LanguageOnDesktop)
