# One static library per area. Every area library shares the same warnings and
# one set of precompiled Qt headers, built once in brimora_pch: a PCH per area
# would cost a compile and some 150 MB of disk for each. Most sources draw
# widgets or images, so the widget headers are in it too: parsed once, they
# spare each of those sources some 100,000 lines.
set(BRIMORA_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
  <QtCore/QHash> <QtCore/QSet> <QtCore/QUrl> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo> <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QTimer>
  <QtCore/QUuid> <QtCore/QPointer> <QtCore/QFuture>
  <QtGui/QColor> <QtGui/QImage> <QtGui/QPainter> <QtGui/QPainterPath>
  <QtGui/QFontMetricsF> <QtGui/QGuiApplication> <QtGui/QScreen>
  <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QBoxLayout>
  <optional> <memory> <functional> <vector>)

# What the test programs add: the test frameworks and the fixtures' Qt headers.
set(BRIMORA_TEST_PCH_HEADERS ${BRIMORA_PCH_HEADERS}
  <gtest/gtest.h> <QtTest/QTest> <QtTest/QSignalSpy> <QtCore/QTemporaryDir>
  <QtCore/QProcess> <QtCore/QElapsedTimer> <QtCore/QJsonDocument> <QtCore/QJsonObject>
  <QtCore/QJsonArray> <QtCore/QMimeData> <QtGui/QClipboard> <QtWidgets/QApplication>
  <QtWidgets/QLineEdit>
  "${PROJECT_SOURCE_DIR}/tests/support/Printers.h")

# Tests may write plain string literals; the program may not. Every test source
# sees Printers.h. The two test programs take it with the test frameworks from
# one set of precompiled headers (built for the unit tests, reused by the desktop
# tests); a forced include ahead of those would make the compiler drop them.
function(brimora_test_defaults target)
  cmake_parse_arguments(ARG "PRECOMPILED" "" "" ${ARGN})
  brimora_warning_options(${target})
  # Test code drives the optimised libraries and does little work of its own:
  # -O1 compiles it a third faster than -O2.
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  if(ARG_PRECOMPILED AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    if(target STREQUAL "brimora_unit_tests")
      target_precompile_headers(${target} PRIVATE ${BRIMORA_TEST_PCH_HEADERS})
    else()
      target_precompile_headers(${target} REUSE_FROM brimora_unit_tests)
    endif()
  else()
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/Printers.h)
  endif()
  if(ARG_PRECOMPILED)
    brimora_unity(${target})
  endif()
endfunction()

# A cold build compiles a batch of an area's sources as one: the Qt templates
# each source uses are then instantiated and optimised once per batch, not once
# per source. A tree for day-to-day work may turn it off: a change then
# recompiles one source, not its batch.
option(BRIMORA_UNITY_BUILD "Compile sources in batches (cold builds)" ON)
set(BRIMORA_UNITY_BATCH 12 CACHE STRING "Sources per batch of a unity build")
include(${CMAKE_CURRENT_LIST_DIR}/UnitySkips.cmake)
function(brimora_unity target)
  if(NOT BRIMORA_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRIMORA_UNITY_BATCH})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
    if(path IN_LIST BRIMORA_UNITY_SKIPS)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Warnings fail the build where CI builds it; elsewhere a newer compiler's new
# warning stays a warning, so it never stops a user's build.
if("$ENV{CI}" STREQUAL "true")
  set(brimora_werror_default ON)
else()
  set(brimora_werror_default OFF)
endif()
option(BRIMORA_WERROR "Treat compiler warnings as errors (on by default when CI=true)" ${brimora_werror_default})
function(brimora_warning_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(BRIMORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # In a batch, a source's anonymous namespace is not in the main file, so g++
  # warns of every class that uses it; the batch is still one translation unit.
  if(BRIMORA_UNITY_BUILD)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# -pthread everywhere: several system libraries' flags bring it (and its
# _REENTRANT), and the shared PCH is only taken when that matches.
function(brimora_target_defaults target)
  brimora_warning_options(${target})
  target_compile_options(${target} PRIVATE -pthread)
  # One section per function, so the linker can gather the start-up code.
  if(BRIMORA_STARTUP_ORDER)
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

function(brimora_pch_base)
  if(TARGET brimora_pch)
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/brimora_pch.cpp CONTENT "")
  add_library(brimora_pch STATIC ${CMAKE_BINARY_DIR}/brimora_pch.cpp)
  # Only the widget headers' folders: Qt6::Widgets would also define
  # QT_WIDGETS_LIB, and the compiler drops a PCH built with a macro the
  # library using it does not define.
  target_link_libraries(brimora_pch PRIVATE Qt6::Core)
  target_include_directories(brimora_pch SYSTEM PRIVATE
    $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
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
  brimora_unity(${name})
endfunction()
