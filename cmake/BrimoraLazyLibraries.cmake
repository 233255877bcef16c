# The heavy libraries (PDF, OCR, vision, FFmpeg, metadata ...) are loaded on
# their first call instead of at start-up: an idle Brimora in the tray then
# maps none of them. Each is linked through generated entry points
# (cmake/lazy-stubs.sh) that load it and look their function up once.
option(BRIMORA_LAZY_LIBRARIES "Load the heavy libraries on first use" ON)
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(BRIMORA_LAZY_LIBRARIES OFF CACHE BOOL "" FORCE)
endif()
if(BRIMORA_LAZY_LIBRARIES)
  enable_language(ASM)
endif()

# Stub library for one shared library file; its name in out_var.
function(brimora_lazy_stub library out_var)
  get_filename_component(real "${library}" REALPATH)
  get_filename_component(base "${real}" NAME)
  string(REGEX REPLACE "\\.so.*$" "" id "${base}")
  string(MAKE_C_IDENTIFIER "${id}" id)
  set(target brimora_lazy_${id})
  if(NOT TARGET ${target})
    execute_process(COMMAND readelf -d "${real}" OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
    if(NOT dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      message(FATAL_ERROR "${real} has no soname")
    endif()
    set(soname "${CMAKE_MATCH_1}")
    set(output ${CMAKE_BINARY_DIR}/lazy/${id}.S)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/lazy)
    execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/lazy-stubs.sh ${CMAKE_NM} "${real}" "${soname}" ${id}
      ${output} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${real}"
      ${PROJECT_SOURCE_DIR}/cmake/lazy-stubs.sh)
    if(NOT TARGET brimora_lazy_runtime)
      add_library(brimora_lazy_runtime STATIC ${PROJECT_SOURCE_DIR}/src/platform/linux/LazyLibraryResolver.cpp)
      target_link_libraries(brimora_lazy_runtime PUBLIC ${CMAKE_DL_LIBS})
    endif()
    add_library(${target} STATIC ${output})
    target_link_libraries(${target} PUBLIC brimora_lazy_runtime)
  endif()
  set(${out_var} ${target} PARENT_SCOPE)
endfunction()

# Links the shared libraries of an imported target through stubs, keeping its
# include directories and flags. ONLY <regex> limits it to the libraries whose
# file names match (others, such as those Qt loads anyway, stay linked).
function(brimora_lazy_link imported)
  cmake_parse_arguments(ARG "" "ONLY" "" ${ARGN})
  if(NOT BRIMORA_LAZY_LIBRARIES)
    return()
  endif()
  get_target_property(libraries ${imported} INTERFACE_LINK_LIBRARIES)
  set(linked)
  foreach(library IN LISTS libraries)
    get_filename_component(name "${library}" NAME)
    if(library MATCHES "\\.so(\\.[0-9]+)*$" AND EXISTS "${library}" AND (NOT ARG_ONLY OR name MATCHES "${ARG_ONLY}"))
      brimora_lazy_stub("${library}" stub)
      list(APPEND linked ${stub})
    else()
      list(APPEND linked "${library}")
    endif()
  endforeach()
  set_target_properties(${imported} PROPERTIES INTERFACE_LINK_LIBRARIES "${linked}")
endfunction()
