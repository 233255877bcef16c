# Files of this area, relative to src/services (ThenWhileAlive.h and ThenIfNewest.h are header only).
list(APPEND SERVICES_SOURCES
    futures/SettleBackgroundWork.cpp
    futures/WaitingWork.cpp
    futures/WhenFinished.cpp
)
list(APPEND SERVICES_DEPS Qt6::Concurrent)
