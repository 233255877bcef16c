# Tests of framework/permissions.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  framework/permissions/PermissionFileProbesTest.cpp
  framework/permissions/PermissionAudioProbeTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  framework/permissions/PrivateXServer.cpp
  framework/permissions/PermissionDisplayProbeOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES DisplayProbesOnDesktop)
