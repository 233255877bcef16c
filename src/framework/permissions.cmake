# Permission probes, relative to src/framework.
pkg_check_modules(PERMISSION_PROBES REQUIRED IMPORTED_TARGET xcb xcb-xtest xcb-xinput libpulse)
brimora_lazy_link(PkgConfig::PERMISSION_PROBES ONLY "^libpulse")
list(APPEND FRAMEWORK_SOURCES PermissionProbe.cpp PermissionFileProbes.cpp PermissionDisplayProbe.cpp
  PermissionAudioProbe.cpp RecentPermissionStatus.cpp)
list(APPEND FRAMEWORK_DEPS PkgConfig::PERMISSION_PROBES)
