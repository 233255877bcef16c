#pragma once

#include "framework/StudioLocalizableError.h"
#include "framework/jobs/JobError.h"

#include <QString>

// The one failure of every PDF operation. Made on any thread; the message is
// looked up when it is read.
class PDFEngineError final : public StudioLocalizableError {
public:
    enum class Case {
        cannotOpen,        // file name
        cannotOpenImage,   // file name
        lockedPDF,         // file name
        invalidPageRange,  // the range text as typed
        writeFailed,       // the whole message
        pageWriteFailed,   // 1-based page number
        imageCreateFailed, // format name
        imageEncodeFailed, // format name, 1-based page number
        ocrFailed,         // the whole message
        emptyPDF,
        emptyInput,
        noPagesSelected,
        renderFailed,
        passwordRequired,
        currentPasswordRequired,
        nonASCIIPassword,
        wrongPassword,
        alreadyUnlocked,
        noStampEnabled,
    };

    static PDFEngineError cannotOpen(const QString& fileName) { return {Case::cannotOpen, fileName}; }
    static PDFEngineError cannotOpenImage(const QString& fileName) { return {Case::cannotOpenImage, fileName}; }
    static PDFEngineError lockedPDF(const QString& fileName) { return {Case::lockedPDF, fileName}; }
    static PDFEngineError invalidPageRange(const QString& text) { return {Case::invalidPageRange, text}; }
    static PDFEngineError writeFailed(const QString& message) { return {Case::writeFailed, message}; }
    static PDFEngineError pageWriteFailed(qint64 page) { return {Case::pageWriteFailed, {}, page}; }
    static PDFEngineError imageCreateFailed(const QString& format) { return {Case::imageCreateFailed, format}; }
    static PDFEngineError imageEncodeFailed(const QString& format, qint64 page)
    {
        return {Case::imageEncodeFailed, format, page};
    }
    static PDFEngineError ocrFailed(const QString& message) { return {Case::ocrFailed, message}; }
    static PDFEngineError of(Case plainCase) { return {plainCase, {}}; }

    Case errorCase() const { return case_; }
    const QString& text() const { return text_; }
    qint64 number() const { return number_; }

    // The English message, for displays that do not look texts up.
    QString errorDescription() const;
    // The message in the interface language.
    QString localizedMessage() const override;

    // The error as a job's work reports it.
    JobError jobError() const { return JobError::failure(*this); }

    friend bool operator==(const PDFEngineError&, const PDFEngineError&) = default;

private:
    PDFEngineError(Case c, QString text, qint64 number = 0) : case_(c), text_(std::move(text)), number_(number) {}

    // The English format with its placeholders.
    QString format() const;

    Case case_;
    QString text_;
    qint64 number_ = 0;
};
