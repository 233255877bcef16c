# Files of this area, relative to src/services: the system's own readings that
# the tray and Free Up Space share (processes, memory, battery and power source,
# the running apps' record and policy, the battery's alert rules).
list(APPEND SERVICES_SOURCES
    system/ProcessTable.cpp
    system/SystemMemorySnapshot.cpp
    system/BatteryDataProvider.cpp
    system/PowerSourceChangeSource.cpp
    system/RunningAppsPolicy.cpp
    system/ProcessTelemetryProvider.cpp
    system/BatteryAlerts.cpp
)
