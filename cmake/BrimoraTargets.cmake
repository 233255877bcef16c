# One static library per area. Every area library shares the same warnings and
# one set of precompiled Qt headers, built once in brimora_pch: a PCH per area
# would cost a compile and some 150 MB of disk for each.
set(BRIMORA_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
  <QtCore/QHash> <QtCore/QUrl> <QtCore/QDir> <QtCore/QFileInfo>
  <QtCore/QTimer> <QtCore/QUuid> <QtCore/QPointer> <optional> <memory>
  <functional> <vector>)

# Tests may write plain string literals; the program may not.
function(brimora_test_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/Printers.h)
endfunction()

# -pthread everywhere: several system libraries' flags bring it (and its
# _REENTRANT), and the shared PCH is only taken when that matches.
function(brimora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers -pthread)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

function(brimora_pch_base)
  if(TARGET brimora_pch)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/brimora_pch.cpp CONTENT "")
  add_library(brimora_pch STATIC ${CMAKE_BINARY_DIR}/brimora_pch.cpp)
  target_link_libraries(brimora_pch PRIVATE Qt6::Core)
  set_target_properties(brimora_pch PROPERTIES AUTOMOC OFF)
  target_precompile_headers(brimora_pch PRIVATE ${BRIMORA_PCH_HEADERS})
  brimora_target_defaults(brimora_pch)
endfunction()

# brimora_add_library(<name> SOURCES ... DEPS ...)
function(brimora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brimora_pch_base()
  target_precompile_headers(${name} REUSE_FROM brimora_pch)
  brimora_target_defaults(${name})
endfunction()
