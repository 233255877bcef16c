# The all-in-one capture bar.
list(APPEND CAPTURE_SOURCES AllInOneCaptureHUDController.cpp)
