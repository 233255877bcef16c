# Tests of the capture core; each part lists its own.
list(APPEND BRIMORA_TEST_DEPS brimora_screenshot_capture)
foreach(part grab toast delivery history pins desktop hud scrolling-session scrolling-hud)
  include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
endforeach()
