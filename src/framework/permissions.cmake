# Permission probes, relative to src/framework.
list(APPEND FRAMEWORK_SOURCES PermissionProbe.cpp)
