# The program as a newcomer meets it: its command line beside its manual page,
# the desktop entry and AppStream file as validators read them, and the Debian
# package (which needs the models: scripts/install-models).
set(packaging ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME packaging.CommandLine
  COMMAND ${packaging}/command-line-test $<TARGET_FILE:brimora> ${PROJECT_SOURCE_DIR})
add_test(NAME packaging.DesktopFiles
  COMMAND ${packaging}/desktop-files-test ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
add_test(NAME packaging.Deb
  COMMAND ${packaging}/deb-test ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(packaging.CommandLine packaging.DesktopFiles PROPERTIES TIMEOUT 60)
set_tests_properties(packaging.Deb PROPERTIES TIMEOUT 600)
