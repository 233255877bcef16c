# The clipboard history: its records and text rules (unit tests), and the
# service on a real X11 clipboard (desktop suite).
list(APPEND BRIMORA_TEST_DEPS brimora_tools_clipboard)
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/clipboard/ClipboardRecordsTest.cpp
  tools/clipboard/ClipboardTextRulesTest.cpp
  tools/clipboard/ClipboardManagerTest.cpp
  tools/clipboard/PlainTextPasteTest.cpp
  tools/clipboard/ClipboardOperationsTest.cpp
  tools/clipboard/ClipboardSmartAnalysisTest.cpp
  tools/clipboard/ClipboardPopupRulesTest.cpp
  tools/clipboard/ClipboardPopupViewTest.cpp
  tools/clipboard/ClipboardManagerPageTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/clipboard/ClipboardOnDesktopTest.cpp
  tools/clipboard/ClipboardPasteDesktopTest.cpp tools/clipboard/ClipboardPageProgramDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES ClipboardOnDesktop ClipboardPasteBack ClipboardPlainTextHotKey ClipboardPopupHotKey
  ClipboardPageInTheProgram)

# A client that owns the clipboard with a text and a marker target.
add_executable(brimora_clipboard_offer ${CMAKE_CURRENT_LIST_DIR}/ClipboardOffer.cpp)
target_link_libraries(brimora_clipboard_offer PRIVATE Qt6::Gui)
brimora_test_defaults(brimora_clipboard_offer)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_clipboard_offer)

# A rich-text editor of another process that reports what is pasted into it.
add_executable(brimora_clipboard_editor ${CMAKE_CURRENT_LIST_DIR}/ClipboardEditor.cpp)
target_link_libraries(brimora_clipboard_editor PRIVATE Qt6::Widgets)
brimora_test_defaults(brimora_clipboard_editor)
cmake_language(DEFER CALL add_dependencies brimora_desktop_tests brimora_clipboard_editor)
