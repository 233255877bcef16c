#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/pages/StudioPageContext.h"
#include "ui/pages/ToolIdentity.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class CapsuleLabel;
class ElidedLabel;
class Job;
class LinearProgressBar;
class LineLimitedLabel;
class OutputFileCheck;
class PlainSymbolButton;
class StudioButton;
class StudioSymbolView;
class ToolIconBadge;

// One job as a card: the tool's badge, the title, the tool chip and creation
// time, the status (percentage and Cancel while running; Done, Cancelled or the
// failure afterwards), a progress bar, a preview of the first text output with
// Copy Text, the output files with Show in Files and Open, the first note and
// the first three failures of a batch. Which output files are still there is
// checked on a worker thread each time the row comes into view and whenever
// the number of outputs changes.
class JobRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int copiedFeedbackMs = 1500;

    JobRow(Job* job, StudioPageContext context, QWidget* parent = nullptr);
    ~JobRow() override;

    Job* job() const { return job_; }
    const ToolIdentity& tool() const { return tool_; }
    ToolTheme theme() const;

    // The history page calls this when the row scrolls into view; it runs the
    // file check again (files deleted meanwhile are noticed so).
    void comeIntoView();
    bool isCheckingFiles() const;
    bool hasVerifiedFiles() const { return hasVerifiedFiles_; }
    const QList<QUrl>& existingURLs() const { return existingURLs_; }
    // What Show in Files and Open act on.
    QList<QUrl> shownFiles() const;
    bool copiedTextFeedback() const { return copiedTextFeedback_; }

    // The parts, for the page's tests and for people reading them.
    ToolIconBadge* badge() const { return badge_; }
    ElidedLabel* titleLabel() const { return title_; }
    CapsuleLabel* toolChip() const { return chip_; }
    ElidedLabel* timeLabel() const { return time_; }
    ElidedLabel* percentLabel() const { return percent_; }
    StudioButton* cancelButton() const { return cancel_; }
    CapsuleLabel* doneLabel() const { return done_; }
    CapsuleLabel* cancelledLabel() const { return cancelled_; }
    QWidget* failureBox() const { return failureBox_; }
    LineLimitedLabel* failureLabel() const { return failureText_; }
    PlainSymbolButton* removeButton() const { return remove_; }
    LinearProgressBar* progressBar() const { return progress_; }
    QWidget* textPanel() const { return textPanel_; }
    LineLimitedLabel* previewLabel() const { return preview_; }
    StudioButton* copyButton() const { return copy_; }
    QWidget* filesRow() const { return filesRow_; }
    StudioButton* showInFilesButton() const { return showInFiles_; }
    StudioButton* openButton() const { return open_; }
    ElidedLabel* fileLabel() const { return fileName_; }
    QWidget* missingFilesLabel() const { return missing_; }
    CapsuleLabel* noteLabel() const { return note_; }
    QList<ElidedLabel*> failureLines() const { return failureLines_; }

Q_SIGNALS:
    // After each finished file check.
    void filesVerified();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    QWidget* buildHeader();
    QWidget* buildTextPanel();
    QWidget* buildFilesRow();
    void refresh();
    void applyTheme();
    void outputsDidChange();
    void runFileCheck();
    void fileCheckDidFinish(const QList<QUrl>& existing);
    void copyText();
    void showFiles();
    void openFirstFile();
    QColor tint(bool legible) const;

    QPointer<Job> job_;
    StudioPageContext context_;
    ToolIdentity tool_;
    OutputFileCheck* check_ = nullptr;
    QList<QUrl> existingURLs_;
    bool hasVerifiedFiles_ = false;
    qsizetype checkedOutputCount_ = -1;
    bool copiedTextFeedback_ = false;

    ToolIconBadge* badge_ = nullptr;
    ElidedLabel* title_ = nullptr;
    CapsuleLabel* chip_ = nullptr;
    ElidedLabel* time_ = nullptr;
    ElidedLabel* percent_ = nullptr;
    StudioButton* cancel_ = nullptr;
    CapsuleLabel* done_ = nullptr;
    CapsuleLabel* cancelled_ = nullptr;
    QWidget* failureBox_ = nullptr;
    StudioSymbolView* failureSymbol_ = nullptr;
    LineLimitedLabel* failureText_ = nullptr;
    PlainSymbolButton* remove_ = nullptr;
    LinearProgressBar* progress_ = nullptr;
    QWidget* textPanel_ = nullptr;
    LineLimitedLabel* preview_ = nullptr;
    StudioButton* copy_ = nullptr;
    QWidget* filesRow_ = nullptr;
    StudioButton* showInFiles_ = nullptr;
    StudioButton* open_ = nullptr;
    ElidedLabel* fileName_ = nullptr;
    QWidget* missing_ = nullptr;
    StudioSymbolView* missingSymbol_ = nullptr;
    ElidedLabel* missingText_ = nullptr;
    CapsuleLabel* note_ = nullptr;
    QWidget* failures_ = nullptr;
    QList<ElidedLabel*> failureLines_;
};
