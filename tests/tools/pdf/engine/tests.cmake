# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/pdf/engine/PDFFixtures.cpp tools/pdf/engine/PDFRecordsTest.cpp tools/pdf/engine/PDFInspectionTest.cpp
  tools/pdf/engine/PDFPageCopyingTest.cpp tools/pdf/engine/PDFProtectionTest.cpp tools/pdf/engine/PDFStampingTest.cpp
  tools/pdf/engine/PDFRenderingOperationsTest.cpp
  tools/pdf/engine/PDFTextFixtures.cpp tools/pdf/engine/PDFTextTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the PDF engine yet.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_pdf_engine)
