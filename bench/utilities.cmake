# The quick utilities' engines.
list(APPEND BRIMORA_BENCH_SOURCES scratchpadMath.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_utilities)
