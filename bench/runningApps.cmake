# Running applications: the candidate scan against wmctrl and ps, the snapshot
# with memory per application against ps and smem.
list(APPEND BRIMORA_BENCH_SOURCES runningApps/RunningAppsScanBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_menubar)
# The fixture windows the scan finds: the tests' plain X client.
add_executable(brimora-bench-fixture-window ${PROJECT_SOURCE_DIR}/tests/menubar/FixtureWindow.cpp)
target_link_libraries(brimora-bench-fixture-window PRIVATE PkgConfig::XCB)
cmake_language(DEFER CALL add_dependencies brimora-bench brimora-bench-fixture-window)
