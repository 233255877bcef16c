# Window manager: frame writes against wmctrl (the fixture window comes from runningApps.cmake).
list(APPEND BRIMORA_BENCH_SOURCES windows/WindowFrameWritesBench.cpp windows/WindowHotKeyBench.cpp
  windows/DragSnapCpuBench.cpp windows/RememberedLayoutsBench.cpp windows/EasyMoveCpuBench.cpp
  windows/WindowPageMemoryBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_windows)
# The window-manager CPU benchmarks ask whether brimora holds its keys the way the tests ask.
cmake_language(DEFER CALL target_include_directories brimora-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
