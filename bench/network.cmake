# The network monitor's sampler.
list(APPEND BRIMORA_BENCH_SOURCES network.cpp networkTopApps.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_network)
