#pragma once

#include "services/theme/ToolTheme.h"

#include <QDialog>

class LocalizationCenter;
class QLabel;
class QLineEdit;
class ScreenshotStudioView;
class StudioButton;
class ThemeManager;

// The sheet that asks for a callout's text: window-modal over the page, for a
// new label or for the one being edited. Return in the field commits once;
// Escape, Cancel or closing dismiss it and leave the document as it was.
class StudioCalloutPrompt : public QDialog {
    Q_OBJECT
public:
    static constexpr int focusDelayMs = 50;
    static constexpr int fieldWidth = 300;

    StudioCalloutPrompt(ScreenshotStudioView& page, ThemeManager& themeManager, LocalizationCenter& l10n,
                        ToolTheme theme, QWidget* parent);

    QLabel* titleLabel() const { return title_; }
    QLineEdit* field() const { return field_; }
    StudioButton* cancelButton() const { return cancel_; }
    StudioButton* confirmButton() const { return confirm_; }

    // Every way the dialog closes except a commit cancels.
    void done(int result) override;
    // Closes without telling the page: it closed the prompt itself.
    void dismiss();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void commit();

    ScreenshotStudioView& page_;
    QLabel* title_ = nullptr;
    QLineEdit* field_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioButton* confirm_ = nullptr;
    bool closing_ = false;
};
