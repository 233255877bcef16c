# One static library per area. Every area library shares the same warnings and
# precompiled Qt headers, so adding an area costs one PCH build, not a slower
# compile of every file.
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

function(brimora_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# brimora_add_library(<name> SOURCES ... DEPS ...)
function(brimora_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${BRIMORA_PCH_HEADERS})
  brimora_target_defaults(${name})
endfunction()
