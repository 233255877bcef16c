# Permission requests, guidance and the tool page's permission banner.
list(APPEND UI_SOURCES permissions/PermissionRequests.cpp permissions/PermissionBanner.cpp)
list(APPEND UI_DEPS Qt6::Concurrent)
