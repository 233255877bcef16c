# Display manager benchmarks; the key one sets up the dummy outputs and the simulated monitor with the tests' fixtures.
list(APPEND BRIMORA_BENCH_SOURCES displayRefresh.cpp displayKeys.cpp
  ${PROJECT_SOURCE_DIR}/tests/tools/displays/DummyOutputs.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_displays)
