# Tests of the shell's palette area.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  shell/palette/PaletteFixture.cpp
  shell/palette/CommandPaletteTest.cpp
  shell/palette/CommandPaletteReviewTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES shell/palette/PaletteFixture.cpp shell/palette/PaletteOnDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES PaletteOnDesktop)
