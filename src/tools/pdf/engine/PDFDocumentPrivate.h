#pragma once

// The libraries behind PDFDocument; included by the engine's own sources only.

#include "tools/pdf/engine/PDFDocument.h"

#include <QByteArray>
#include <QFile>
#include <QSizeF>
#include <QString>

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPDFWriter;

class PDFDocument::Private {
public:
    ~Private();

    // The same file parsed for copying, on first use; null when that fails.
    QPDF* qpdfDocument();
    // The renderer's parse: made at the open, or for a document opened for
    // copying on first use (any thread); null when the file does not parse.
    Poppler::Document* popplerDocument();

    enum class Opening { opened, wrongPassword, failed };
    // Parses the file anew with password, which qpdf tries as the user and
    // as the owner password; qpdfDocument() then gives that parse.
    Opening openWithPassword(const std::string& password);
    bool refusesPassword(const std::string& password) const;
    QPDFAcroFormDocumentHelper* formHelper();

    // Both parsers read the one file opened here, bit by bit as they need it,
    // so a file replaced or renamed after the open changes nothing they see.
    std::unique_ptr<QFile> file;
    std::string description;
    std::unique_ptr<Poppler::Document> poppler;
    std::once_flag popplerLoad;
    // Opened for copying: the copier's parse answers for the pages and the lock.
    bool copying = false;
    std::unique_ptr<QPDF> qpdf;
    std::unique_ptr<QPDFAcroFormDocumentHelper> forms;
    std::vector<QPDFObjectHandle> pages;
    bool qpdfFailed = false;
};

// Page rotation of a qpdf page in 0...359.
qint64 pageRotation(QPDFObjectHandle page);
// The crop box turned by the page's rotation; each side at least 1 point.
QSizeF pageDisplaySize(QPDFObjectHandle page);

// Writes pdf to path (a new file of ours, placed without replacing any, so it
// is not synced) with the writer set up by configure. progress is given 0...1
// as the writer goes and stops the write by returning false, which fails the
// write with no system error.
PDFWriteResult writeQPDF(QPDF& pdf, const QString& path, const std::function<void(QPDFWriter&)>& configure = {},
               const std::function<bool(double)>& progress = {});
