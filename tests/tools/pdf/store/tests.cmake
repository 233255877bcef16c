# Tests of this area, relative to tests/.
list(APPEND BRIMORA_UNIT_TEST_SOURCES
  tools/pdf/store/PDFStoreFixture.cpp tools/pdf/store/PDFThumbnailLoaderTest.cpp
  tools/pdf/store/PDFStudioStoreTest.cpp tools/pdf/store/PDFStudioStoreListsTest.cpp
  tools/pdf/store/PDFStampPreviewTest.cpp tools/pdf/store/PDFTextExtractionTest.cpp)
list(APPEND BRIMORA_DESKTOP_TEST_SOURCES)
list(APPEND BRIMORA_DESKTOP_SUITES)
# The program does not link the PDF Studio yet.
list(APPEND BRIMORA_TEST_DEPS brimora_tools_pdf_store)
