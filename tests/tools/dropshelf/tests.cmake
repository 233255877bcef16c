# The drop shelf: its records, geometry, tiles and repeat memory (unit tests),
# and the panel on a real desktop (desktop suite).
list(APPEND BRIMORA_TEST_DEPS brimora_tools_dropshelf)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/dropshelf/DropShelfFixture.cpp
  tools/dropshelf/DropShelfDragWatchingTest.cpp
  tools/dropshelf/DropShelfGeometryTest.cpp
  tools/dropshelf/DropShelfSettingsTest.cpp
  tools/dropshelf/DropShelfRenderTest.cpp
  tools/dropshelf/DropShelfTilesTest.cpp
  tools/dropshelf/QuickDropRepeatMemoryTest.cpp
  tools/dropshelf/QuickDropJobsTest.cpp
  tools/dropshelf/QuickDropFileActionsTest.cpp
  tools/dropshelf/QuickDropStagesRenderTest.cpp
  tools/dropshelf/FileStashTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/dropshelf/DropShelfFixture.cpp
  tools/dropshelf/DropShelfPanelDesktopTest.cpp tools/dropshelf/DropShelfDragDesktopTest.cpp
  tools/dropshelf/DropShelfPreviewDesktopTest.cpp tools/dropshelf/QuickDropJobsDesktopTest.cpp
  tools/dropshelf/QuickDropFileActionsDesktopTest.cpp tools/dropshelf/FileStashDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES DropShelfPanelOnDesktop DropShelfDragOnDesktop DropShelfPreviewOnDesktop
  DropShelfPreviewFromSettingsOnDesktop DropShelfQuickJobsOnDesktop
  DropShelfFileActionsOnDesktop DropShelfStashOnDesktop)
