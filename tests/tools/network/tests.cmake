# The network monitor: the sampler's rules over fake trees, the texts and
# drawing, and the worker in network namespaces of the test's own.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/network/NetworkRateCalculatorTest.cpp
  tools/network/NetworkFormattingTest.cpp
  tools/network/NetworkSystemSamplerTest.cpp
  tools/network/NetworkNamespaceTest.cpp
  tools/network/NetworkPopoverTest.cpp
  tools/network/NetworkChecksTest.cpp
  tools/network/NetworkChecksOnDemandTest.cpp)

# What the namespace test runs inside the namespace; it sits beside the unit tests.
add_executable(brimora-netns-probe ${CMAKE_CURRENT_LIST_DIR}/NetnsProbe.cpp)
target_link_libraries(brimora-netns-probe PRIVATE brimora_tools_network_engine)
brimora_test_defaults(brimora-netns-probe)
cmake_language(DEFER CALL add_dependencies brimora_unit_tests brimora-netns-probe)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/network/NetworkMonitorOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES NetworkMonitorOnDesktop)
# The popover on a desktop inside a network namespace of its own (root only).
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/network/NetworkPopoverInNamespaceTest.cpp)
add_test(NAME desktop.NetworkPopoverInNamespace
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/in-network-namespace ${PROJECT_SOURCE_DIR}/scripts/with-display
          $<TARGET_FILE:brimora_desktop_tests> --gtest_filter=NetworkPopoverInNamespace.*)
set_tests_properties(desktop.NetworkPopoverInNamespace PROPERTIES TIMEOUT 300
  RESOURCE_LOCK "${BRIMORA_DESKTOP_SUITE_LOCK}")

# A process that keeps a loopback TCP connection of its own busy, for the scan of the busiest applications.
find_package(Threads REQUIRED)
add_executable(brimora-tcp-sender ${CMAKE_CURRENT_LIST_DIR}/TcpSender.cpp)
target_link_libraries(brimora-tcp-sender PRIVATE Threads::Threads)
cmake_language(DEFER CALL add_dependencies brimora_unit_tests brimora-tcp-sender)
