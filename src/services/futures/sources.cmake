# Files of this area, relative to src/services (header only: ThenWhileAlive.h, ThenIfNewest.h).
list(APPEND SERVICES_SOURCES)
