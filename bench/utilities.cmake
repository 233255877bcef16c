# The quick utilities' engines.
list(APPEND BRIMORA_BENCH_SOURCES scratchpadMath.cpp qrCode.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_utilities)
# The colour-pick script's clipboard holder, which prints when it loses the clipboard.
add_executable(brimora-bench-clipboard-holder ${CMAKE_CURRENT_LIST_DIR}/utilities/ClipboardHolder.cpp)
target_link_libraries(brimora-bench-clipboard-holder PRIVATE PkgConfig::XCB)
cmake_language(DEFER CALL add_dependencies brimora-bench brimora-bench-clipboard-holder)
