# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  imaging/FilterTest.cpp
  imaging/ParallelRowsTest.cpp
  imaging/BoundedImageLoaderTest.cpp
  imaging/PngStripsTest.cpp
  imaging/PngFastDecodeTest.cpp
  imaging/HeifImageTest.cpp
  imaging/OrientedImageTest.cpp
  imaging/NativeImageIOOptimizerTest.cpp
  imaging/DownscaleTest.cpp
  imaging/MetadataStrippingFileTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the image helpers yet.
list(APPEND BRIMORA_TEST_DEPS brimora_imaging)
