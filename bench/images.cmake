# Image tool benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES images/PhotoLike.cpp images/ConvertImagesBench.cpp images/OptimizeImagesBench.cpp
  images/RemoveBackgroundBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_images_engine brimora_tools_images_pages)
