# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES tools/images/pages/ConvertImagesSettingsTest.cpp
  tools/images/pages/OptimizeImagesStoreTest.cpp tools/images/pages/CheckerboardBackgroundTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/images/pages/ConvertImagesPageTest.cpp
  tools/images/pages/OptimizeImagesPageTest.cpp tools/images/pages/RemoveBackgroundPageTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ConvertImagesPageOnDesktop OptimizeImagesPageOnDesktop RemoveBackgroundPageOnDesktop)
list(APPEND BRIMORA_TEST_DEPS brimora_tools_images_pages)
list(APPEND BRIMORA_UNIT_TEST_SOURCES tools/images/pages/RemoveBackgroundStoreTest.cpp)
