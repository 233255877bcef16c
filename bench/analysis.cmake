# Screenshot analysis benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES)
