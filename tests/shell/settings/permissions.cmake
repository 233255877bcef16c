# Permissions tab and home card tests.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/settings/PermissionsSettingsTabTest.cpp)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/settings/PermissionsSetupGuideInShellTest.cpp)
