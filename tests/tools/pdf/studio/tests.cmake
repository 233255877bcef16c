# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/pdf/studio/PDFStudioPageTest.cpp tools/pdf/studio/PDFStudioLooksTest.cpp
  tools/pdf/studio/PDFStudioPanelsTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/pdf/engine/PDFFixtures.cpp tools/pdf/studio/PDFStudioProgramTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES PDFStudioProgramOnDesktop)
# The text and stamp tabs in-process on a desktop: the X clipboard and real OCR.
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES tools/pdf/engine/PDFTextFixtures.cpp tools/pdf/studio/PDFTextAndStampPanelsTest.cpp)
list(APPEND BRIMORA_DESKTOP_SUITES PDFTextAndStampPanelsOnDesktop)
list(APPEND BRIMORA_TEST_DEPS brimora_tools_pdf_studio)
