# The benchmark facade: its rules, the speech workloads and the image corpus
# headless; every function once on a private desktop.
list(APPEND BRIMORA_TEST_DEPS brimora_bench_facade)
list(APPEND BRIMORA_UNIT_TEST_SOURCES bench/facade/BenchmarkFacadeTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES bench/facade/BenchmarkFacadeDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES BenchmarkFacadeOnDesktop)
