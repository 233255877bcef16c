# Permission requests, guidance and the tool page's permission banner.
list(APPEND UI_SOURCES
  permissions/PermissionBanner.cpp
  permissions/PermissionBannerRow.cpp
  permissions/PermissionGuidance.cpp
  permissions/PermissionGuidanceDialog.cpp
  permissions/PermissionRequests.cpp)
list(APPEND UI_DEPS Qt6::Concurrent)
