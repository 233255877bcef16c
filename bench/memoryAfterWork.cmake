# Memory after the work is done: the shipped program, each heavy tool once, driven over the accessibility bus.
list(APPEND BRIMORA_BENCH_SOURCES memoryAfterWork/MemoryAfterWorkBench.cpp ${PROJECT_SOURCE_DIR}/tests/shell/home/AccessibilityProbe.cpp)
list(APPEND BRIMORA_BENCH_DEPS Qt6::DBus)
# Built alone, so the other benchmarks' batches stay as they are.
set_source_files_properties(memoryAfterWork/MemoryAfterWorkBench.cpp ${PROJECT_SOURCE_DIR}/tests/shell/home/AccessibilityProbe.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
