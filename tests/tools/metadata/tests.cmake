# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/metadata/MetadataVocabularyTest.cpp
  tools/metadata/ImageMetadataAuditTest.cpp
  tools/metadata/ImageMetadataCleanerTest.cpp
  tools/metadata/VideoMetadataCleanerTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link metadata cleaning yet.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_metadata)

# The byte scans, strippers and the movie box walk need Qt Core only: their table tests build with
# them alone under AddressSanitizer, which sees any read past a cut stream.
find_package(ZLIB REQUIRED)
add_executable(brimora_metadata_byte_tests
  tools/metadata/MetadataBytesTest.cpp
  tools/metadata/MovieBoxScanTest.cpp
  ${PROJECT_SOURCE_DIR}/src/imaging/MetadataStripping.cpp
  ${PROJECT_SOURCE_DIR}/src/tools/metadata/MovieBoxScan.cpp
  ${PROJECT_SOURCE_DIR}/src/tools/metadata/MetadataByteScan.cpp
  ${PROJECT_SOURCE_DIR}/src/tools/metadata/MetadataCategory.cpp)
target_include_directories(brimora_metadata_byte_tests PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_compile_options(brimora_metadata_byte_tests PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
  -fno-sanitize-recover=all)
target_link_options(brimora_metadata_byte_tests PRIVATE -fsanitize=address,undefined)
target_link_libraries(brimora_metadata_byte_tests PRIVATE Qt6::Core ZLIB::ZLIB GTest::gtest brimora_plain_test_main)
brimora_test_defaults(brimora_metadata_byte_tests)
gtest_discover_tests(brimora_metadata_byte_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1" TIMEOUT ${BRIMORA_UNIT_TEST_TIMEOUT})
