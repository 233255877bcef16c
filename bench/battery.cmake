# The battery reading against acpi -b, over a device description umockdev emulates.
list(APPEND BRIMORA_BENCH_SOURCES battery/BatteryReadingBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_menubar)
