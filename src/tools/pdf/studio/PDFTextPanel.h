#pragma once

#include "tools/pdf/engine/PDFOptions.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "ui/pages/StudioPageContext.h"

#include <QWidget>

#include <memory>
#include <optional>

class CapsuleLabel;
class DropZone;
class PDFExtractedTextBox;
class PDFFileCard;
class OpenFilePicker;
class PDFLockedFileCard;
class PDFPageRangeField;
class PDFStudioStore;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StudioButton;
class StudioCard;
class StudioChipButton;
class MiniSpinner;

// "Text & OCR AI": the current PDF's pages, the recognition mode and language,
// the extraction the store runs and its text, which can be copied or saved;
// and the searchable copy of the PDF as a job.
class PDFTextPanel : public QWidget {
    Q_OBJECT
public:
    PDFTextPanel(StudioPageContext context, PDFStudioStore& store, std::shared_ptr<OpenFilePicker> picker,
                 QWidget* parent = nullptr);

    // How long the copy button says it copied.
    static constexpr int copiedFeedbackMs = 2000;

    DropZone* dropZone() const { return dropZone_; }
    PDFFileCard* fileCard() const { return fileCard_; }
    PDFLockedFileCard* lockedCard() const { return lockedCard_; }
    StudioCard* settingsCard() const { return settings_; }
    PDFPageRangeField* rangeField() const { return range_; }
    StudioChipButton* modeChip(PDFOCRMode mode) const;
    StudioChipButton* languageChip(PDFOCRLanguage language) const;
    QLabel* errorLabel() const { return error_; }
    StudioButton* extractButton() const { return extract_; }
    MiniSpinner* extractSpinner() const { return spinner_; }
    StudioButton* searchableButton() const { return searchable_; }
    StudioCard* resultCard() const { return result_; }
    CapsuleLabel* statsNote() const { return note_; }
    StudioButton* copyButton() const { return copy_; }
    StudioButton* saveTextButton() const { return saveText_; }
    StudioButton* saveMarkdownButton() const { return saveMarkdown_; }
    PDFExtractedTextBox* textBox() const { return textBox_; }

    void startTextExtraction();
    void createSearchablePDF();
    void copyExtractedText();
    void saveExtractedText(const QString& pathExtension);

private:
    void rebuild();
    void buildSettings(const PDFFileInfo& file, QVBoxLayout* column);
    void buildResult(QVBoxLayout* column);
    void refresh();

    StudioPageContext context_;
    PDFStudioStore& store_;
    std::shared_ptr<OpenFilePicker> picker_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<PDFFileInfo> shown_;
    DropZone* dropZone_ = nullptr;
    PDFFileCard* fileCard_ = nullptr;
    PDFLockedFileCard* lockedCard_ = nullptr;
    StudioCard* settings_ = nullptr;
    PDFPageRangeField* range_ = nullptr;
    QList<std::pair<PDFOCRMode, StudioChipButton*>> modes_;
    QList<std::pair<PDFOCRLanguage, StudioChipButton*>> languages_;
    QLabel* error_ = nullptr;
    StudioButton* extract_ = nullptr;
    MiniSpinner* spinner_ = nullptr;
    StudioButton* searchable_ = nullptr;
    StudioCard* result_ = nullptr;
    CapsuleLabel* note_ = nullptr;
    StudioButton* copy_ = nullptr;
    StudioButton* saveText_ = nullptr;
    StudioButton* saveMarkdown_ = nullptr;
    PDFExtractedTextBox* textBox_ = nullptr;
};

// The extracted text as selectable monospaced blocks, one per chunk, in a
// scroll area between 160 and 280 high. A block is made only once it would
// come into view, so a long text costs nothing until scrolled to.
class PDFExtractedTextBox : public QWidget {
    Q_OBJECT
public:
    explicit PDFExtractedTextBox(double fontScale, QWidget* parent = nullptr);

    static constexpr int minimumBoxHeight = 160;
    static constexpr int maximumBoxHeight = 280;

    void setChunks(const QStringList& chunks);
    // The blocks made so far, in order.
    QList<QLabel*> blocks() const { return blocks_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillVisible();

    double fontScale_;
    QStringList chunks_;
    QList<QLabel*> blocks_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};
