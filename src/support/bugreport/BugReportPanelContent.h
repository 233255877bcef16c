#pragma once

#include "support/bugreport/BugReportModel.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class BugReportManager;
class CapsuleLabel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedLayout;
class StudioButton;
class ThemeManager;

// The body of the bug report sheet: the editing form, or the success summary
// once the server has given a code. It keeps no report state of its own.
class BugReportPanelContent : public QWidget {
    Q_OBJECT
public:
    struct Services {
        BugReportManager& reporter;
        LocalizationCenter& l10n;
        ThemeManager& theme;
        // Asks for screenshots; none: a file chooser.
        std::function<QStringList()> chooseFiles = {};
        std::function<void(const QString&)> copyText = {};
        // Closes the sheet.
        std::function<void()> close = {};
    };

    // The most a chosen file is read before it counts as too large.
    static constexpr qint64 readLimit = BugReportAttachment::maximumBytes + 1;

    explicit BugReportPanelContent(Services services, std::optional<BugReportContext> overrideContext = std::nullopt,
                                   QWidget* parent = nullptr);

    void chooseScreenshots();
    void submitReport();

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* descriptionEditor() const { return description_; }
    QPlainTextEdit* stepsEditor() const { return steps_; }
    QPlainTextEdit* expectedEditor() const { return expected_; }
    QComboBox* severityMenu() const { return severity_; }
    StudioButton* chooseButton() const { return choose_; }
    StudioButton* cancelButton() const { return cancel_; }
    StudioButton* submitButton() const { return submit_; }
    QLabel* errorLabel() const { return error_; }
    // The form's message and its Cancel and Submit buttons, shown with the
    // form; whoever shows the content lays it out below it.
    QWidget* formFooter() const { return footer_; }
    QLabel* contextLabel() const { return context_; }
    QList<QLabel*> chipLabels() const;
    bool showsSuccess() const;
    QLabel* codeLabel() const { return code_; }
    QLabel* remainingLabel() const { return remaining_; }
    StudioButton* copyCodeButton() const { return copyCode_; }
    StudioButton* anotherButton() const { return another_; }
    StudioButton* doneButton() const { return done_; }

private:
    QWidget* buildForm();
    QWidget* buildSuccess();
    QPlainTextEdit* multilineField(QLayout* into, QLabel*& label, int height);
    void syncDraft();
    void syncOutcome();
    void syncSubmitting();
    void writeDraft();
    void applyTexts();

    Services services_;
    std::optional<BugReportContext> overrideContext_;
    bool applyingDraft_ = false;
    QStackedLayout* pages_ = nullptr;
    QWidget* form_ = nullptr;
    QWidget* success_ = nullptr;
    QList<std::pair<QLabel*, QString>> fixedTexts_;
    QLabel* context_ = nullptr;
    CapsuleLabel* tracking_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* steps_ = nullptr;
    QPlainTextEdit* expected_ = nullptr;
    QComboBox* severity_ = nullptr;
    StudioButton* choose_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    QLabel* chipHint_ = nullptr;
    QWidget* footer_ = nullptr;
    QLabel* error_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioButton* submit_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* remaining_ = nullptr;
    StudioButton* copyCode_ = nullptr;
    StudioButton* another_ = nullptr;
    StudioButton* done_ = nullptr;
};
