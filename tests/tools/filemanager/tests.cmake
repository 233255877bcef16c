# Cut and paste in the file manager: the cut marks and the page (unit tests),
# and the service with PCManFM and the keyboard layouts (desktop suite).
list(APPEND BRIMORA_TEST_DEPS brimora_tools_filemanager)
list(APPEND BRIMORA_UNIT_TEST_SOURCES tools/filemanager/FileManagerCutPasteTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/filemanager/FileManagerCutPasteDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES FileManagerCutPasteOnDesktop LayoutKeyCodes)
