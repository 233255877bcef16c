# Job engine benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES jobs/ProgressThrottleBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_framework)
