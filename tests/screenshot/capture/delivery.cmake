# Tests of the capture core's delivery part.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  screenshot/capture/ShortcutTest.cpp
  screenshot/capture/ShortcutSettingsViewTest.cpp
  screenshot/capture/DeliveryTest.cpp
  screenshot/capture/DeliverySaveTest.cpp
  screenshot/capture/CaptureFileTest.cpp
  screenshot/capture/TextRoadTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES screenshot/capture/DeliveryDesktopTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES DeliveryOnDesktop DispatcherOnDesktop)
