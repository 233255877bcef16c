# The update checker's installer verification.
list(APPEND BRIMORA_BENCH_SOURCES updates/VerifyInstallerBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_support)
