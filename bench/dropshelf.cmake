# Drop shelf benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES dropshelf/DropShelfTilesBench.cpp dropshelf/QuickConvertBench.cpp
  dropshelf/QuickPDFBench.cpp dropshelf/StashZipBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_dropshelf brimora_tools_images_pages)
