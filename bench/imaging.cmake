# Shared image codec benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES imaging/BoundedDecodeBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_imaging)
