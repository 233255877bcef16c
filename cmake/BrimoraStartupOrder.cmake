# An idle start runs some 1,500 small functions spread over the program's
# 10 MB of code, and every page it touches maps up to 64 KB around it. Placed
# side by side at the front of the code they map well under a megabyte. Each
# function gets its own section, and lld lays out the listed ones first, in
# the order of src/app/startup-symbols.txt (written by scripts/startup-order).
# Names missing from the program (code since changed) are skipped.
option(BRIMORA_STARTUP_ORDER "Gather the functions an idle start runs (needs lld)" ON)
if(BRIMORA_STARTUP_ORDER)
  find_program(BRIMORA_LLD ld.lld)
  if(NOT BRIMORA_LLD OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(STATUS "No lld or no g++: the start-up functions stay where the compiler put them")
    set(BRIMORA_STARTUP_ORDER OFF CACHE BOOL "" FORCE)
  endif()
endif()

function(brimora_startup_order target)
  if(NOT BRIMORA_STARTUP_ORDER)
    return()
  endif()
  set(symbols ${PROJECT_SOURCE_DIR}/src/app/startup-symbols.txt)
  # The prefixes keep the static initialisers (.text.startup) together and the
  # cold halves of functions (.text.unlikely) apart, listed or not.
  target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${symbols}"
    "LINKER:--no-warn-symbol-ordering" "LINKER:-z,keep-text-section-prefix")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${symbols})
endfunction()
