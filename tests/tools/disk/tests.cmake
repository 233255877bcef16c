# Tests of the disk clean-up and Space Explorer engines and the tool's store.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_disk brimora_tools_disk_store brimora_tools_disk_pages)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/disk/CleanupHome.cpp
  tools/disk/CleanupRecordsTest.cpp
  tools/disk/CleanupCatalogTest.cpp
  tools/disk/CleanupScanTest.cpp
  tools/disk/StaleProjectsTest.cpp
  tools/disk/CleanupRemovalTest.cpp
  tools/disk/SpaceExplorerScanTest.cpp
  tools/disk/SpaceExplorerTreeTest.cpp
  tools/disk/TreemapLayoutTest.cpp
  tools/disk/FreeUpSpaceStoreTest.cpp
  tools/disk/FreeUpSpaceExplorerTest.cpp
  tools/disk/FreeUpSpacePageTest.cpp
  tools/disk/TreemapCanvasTest.cpp
  tools/disk/SpaceExplorerTabTest.cpp
  tools/disk/RunningAppsTabTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/disk/FreeUpSpaceDesktopTest.cpp tools/disk/CleanupHome.cpp
  tools/disk/RunningAppsTabDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES FreeUpSpaceOnDesktop SpaceExplorerOnDesktop RunningAppsTabOnDesktop)
