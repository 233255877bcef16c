# Disk clean-up benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES disk/CleanupScanBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_disk)
