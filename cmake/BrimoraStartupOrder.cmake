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

# Every symbol the program and its libraries import at start is looked up in
# each loaded library in turn, in the order of the program's needed list, and
# Qt's and the C and C++ runtimes' symbols make up most of them. Named first,
# they are found after a few libraries, not after some thirty (the X extension
# libraries, the network stack and the like): a start that only prints its
# version runs 29 % fewer instructions, and the main thread 8 % fewer until the
# Studio maps. Only the order changes, so no library is added or dropped; a
# sanitizer's runtime must come first and keeps the linker's order.
function(brimora_library_lookup_order target)
  if(BRIMORA_SANITIZE)
    return()
  endif()
  set(first)
  foreach(qt Core Gui Widgets)
    list(APPEND first $<TARGET_FILE:Qt6::${qt}>)
  endforeach()
  # Straight to the linker: the compiler driver moves its own -lm and -lc to the end.
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${first}
    "LINKER:-lstdc++,-lm,-lgcc_s,-lc,--pop-state")
endfunction()
