# Metadata cleaning benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES metadata/MetadataAuditBench.cpp metadata/ImageCleanBench.cpp
  metadata/MovieCleanBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_metadata)
