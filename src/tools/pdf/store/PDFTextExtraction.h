#pragma once

#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/store/PDFStoreTask.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

struct JobContext;
struct OutputPolicy;

// text cut at its line feeds into groups of linesPerChunk lines (an ending
// line feed makes an empty last line); nothing for an empty text.
QStringList splitTextIntoChunks(const QString& text, qsizetype linesPerChunk);

// The Text tab: its settings, the text of the last run and the run itself.
class PDFTextExtraction : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ocrRangeText READ ocrRangeText WRITE setOcrRangeText NOTIFY ocrRangeTextChanged)
    Q_PROPERTY(PDFOCRMode ocrMode READ ocrMode WRITE setOcrMode NOTIFY ocrModeChanged)
    Q_PROPERTY(PDFOCRLanguage ocrLanguage READ ocrLanguage WRITE setOcrLanguage NOTIFY ocrLanguageChanged)
    Q_PROPERTY(QString extractedText READ extractedText WRITE setExtractedText NOTIFY extractedTextChanged)
    Q_PROPERTY(QStringList ocrTextChunks READ ocrTextChunks WRITE setOcrTextChunks NOTIFY ocrTextChunksChanged)
    Q_PROPERTY(std::optional<QString> ocrStatsNote READ ocrStatsNote WRITE setOcrStatsNote NOTIFY ocrStatsNoteChanged)
    Q_PROPERTY(std::optional<QString> ocrErrorMessage READ ocrErrorMessage WRITE setOcrErrorMessage NOTIFY ocrErrorMessageChanged)
    Q_PROPERTY(bool isRunningOCR READ isRunningOCR WRITE setIsRunningOCR NOTIFY isRunningOCRChanged)
    Q_PROPERTY(bool copiedOCRFeedback READ copiedOCRFeedback WRITE setCopiedOCRFeedback NOTIFY copiedOCRFeedbackChanged)

public:
    static constexpr qsizetype ocrLinesPerChunk = 35;

    // isOpen tells whether a file is still the open one when its run ends.
    explicit PDFTextExtraction(std::function<bool(const QUrl&)> isOpen, QObject* parent = nullptr);
    ~PDFTextExtraction() override;

    const QString& ocrRangeText() const { return ocrRangeText_; }
    void setOcrRangeText(const QString& value);
    const PDFOCRMode& ocrMode() const { return ocrMode_; }
    void setOcrMode(const PDFOCRMode& value);
    const PDFOCRLanguage& ocrLanguage() const { return ocrLanguage_; }
    void setOcrLanguage(const PDFOCRLanguage& value);
    const QString& extractedText() const { return extractedText_; }
    void setExtractedText(const QString& value);
    const QStringList& ocrTextChunks() const { return ocrTextChunks_; }
    void setOcrTextChunks(const QStringList& value);
    const std::optional<QString>& ocrStatsNote() const { return ocrStatsNote_; }
    void setOcrStatsNote(const std::optional<QString>& value);
    const std::optional<QString>& ocrErrorMessage() const { return ocrErrorMessage_; }
    void setOcrErrorMessage(const std::optional<QString>& value);
    const bool& isRunningOCR() const { return isRunningOCR_; }
    void setIsRunningOCR(const bool& value);
    const bool& copiedOCRFeedback() const { return copiedOCRFeedback_; }
    void setCopiedOCRFeedback(const bool& value);

    // The text of the range's pages of file, shown in the fields once read;
    // a new run, another file and the purge stop it.
    void runTextExtraction(const PDFFileInfo& file, const OutputPolicy& outputPolicy);
    // Stops the run, if any; the text read so far stays.
    void stopRun();
    // Stops the run and forgets the text read.
    void releaseText();

Q_SIGNALS:
    void ocrRangeTextChanged();
    void ocrModeChanged();
    void ocrLanguageChanged();
    void extractedTextChanged();
    void ocrTextChunksChanged();
    void ocrStatsNoteChanged();
    void ocrErrorMessageChanged();
    void isRunningOCRChanged();
    void copiedOCRFeedbackChanged();

private:
    void performTextExtraction(const QUrl& url, const QList<qint64>& pages, PDFOCRMode mode, PDFOCRLanguage language,
                               const JobContext& context, const PDFStoreTask& task);

    std::function<bool(const QUrl&)> isOpen_;
    QString ocrRangeText_{};
    PDFOCRMode ocrMode_{PDFOCRMode::smartAuto};
    PDFOCRLanguage ocrLanguage_{PDFOCRLanguage::vietnameseAndEnglish};
    QString extractedText_{};
    QStringList ocrTextChunks_{};
    std::optional<QString> ocrStatsNote_{};
    std::optional<QString> ocrErrorMessage_{};
    bool isRunningOCR_{false};
    bool copiedOCRFeedback_{false};
    std::optional<PDFStoreTask> ocrTask_;
};
