# The update checker: its rules, and checks and downloads against a loopback HTTPS release server.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  support/updates/LoopbackHttpsServer.cpp
  support/updates/ReleaseServer.cpp
  support/updates/UpdateRulesTest.cpp
  support/updates/UpdateCheckerServerTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES
  support/updates/LoopbackHttpsServer.cpp
  support/updates/ReleaseServer.cpp
  support/updates/UpdatesOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES UpdatesOnDesktop)
