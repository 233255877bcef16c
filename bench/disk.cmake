# Disk clean-up and Space Explorer benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES disk/CleanupScanBench.cpp disk/ExplorerScanBench.cpp disk/EmptyTrashBench.cpp disk/TreemapPaintBench.cpp
  disk/RunningAppsTabBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_disk brimora_tools_disk_pages)
