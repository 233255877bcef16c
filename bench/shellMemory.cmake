# Studio shell memory: Brimora against an idle Qt Widgets window of the same size.
list(APPEND BRIMORA_BENCH_SOURCES shellMemory/ShellMemoryBench.cpp)
add_executable(brimora-idle-window ${CMAKE_CURRENT_LIST_DIR}/shellMemory/IdleWindow.cpp)
target_link_libraries(brimora-idle-window PRIVATE Qt6::Widgets)
brimora_target_defaults(brimora-idle-window)
