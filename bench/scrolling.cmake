# Scrolling capture benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES)
