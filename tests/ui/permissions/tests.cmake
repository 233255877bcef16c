# Tests of ui/permissions.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  ui/permissions/PermissionBannerTest.cpp
  ui/permissions/PermissionGuidanceTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  ui/permissions/PermissionBannerOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES PermissionBannerOnDesktop)
