# The quick utilities' engines.
list(APPEND BRIMORA_BENCH_SOURCES scratchpadMath.cpp qrCode.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_utilities)
