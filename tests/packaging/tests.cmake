# The program as a newcomer meets it: its command line beside its manual page.
set(packaging ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME packaging.CommandLine
  COMMAND ${packaging}/command-line-test $<TARGET_FILE:brimora> ${PROJECT_SOURCE_DIR})
set_tests_properties(packaging.CommandLine PROPERTIES TIMEOUT 60)
