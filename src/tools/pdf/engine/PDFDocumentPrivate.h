#pragma once

// The libraries behind PDFDocument; included by the engine's own sources only.

#include "tools/pdf/engine/PDFDocument.h"

#include <QByteArray>

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <memory>
#include <string>
#include <vector>

class PDFDocument::Private {
public:
    ~Private();

    // The same bytes parsed for copying, on first use; null when that fails.
    QPDF* qpdfDocument();
    QPDFAcroFormDocumentHelper* formHelper();

    QByteArray bytes; // both parsers read from these
    std::string description;
    std::unique_ptr<Poppler::Document> poppler;
    std::unique_ptr<QPDF> qpdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    std::vector<QPDFObjectHandle> pages;
    bool qpdfFailed = false;
};
