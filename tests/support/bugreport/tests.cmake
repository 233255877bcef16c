# The bug reporter's model against a loopback server.
list(APPEND BRIMORA_UNIT_TEST_SOURCES support/bugreport/BugReportTest.cpp)
