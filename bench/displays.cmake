# Display manager benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES displayRefresh.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_displays)
