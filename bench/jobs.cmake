# Job engine benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES jobs/ProgressThrottleBench.cpp jobs/HistoryLoadBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_framework)
