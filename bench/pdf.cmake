# PDF engine benchmarks.
list(APPEND BRIMORA_BENCH_SOURCES pdf/PDFPageCopyingBench.cpp pdf/PDFRewriteBench.cpp pdf/PDFThumbnailBench.cpp
  pdf/PDFRenderingBench.cpp pdf/PDFSearchableBench.cpp pdf/PDFCompressBatchBench.cpp pdf/PDFExtractTextBench.cpp)
list(APPEND BRIMORA_BENCH_DEPS brimora_tools_pdf_engine brimora_tools_pdf_store brimora_tools_pdf_studio)
