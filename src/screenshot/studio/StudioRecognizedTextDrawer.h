/*
 * Declares a widget that edits the recognised text held by the Studio page's store and passes its
 * button clicks to the page. It keeps no copy of the text outside the editor, so the store remains
 * the source for copying and saving.
 */
#pragma once

#include "services/theme/ToolTheme.h"

#include <QWidget>

class LocalizationCenter;
class QPlainTextEdit;
class ScreenshotStudioView;
class StudioButton;
class StudioScanResults;
class StudioSymbolLabel;
class ThemeManager;

// The recognised-text drawer's content: a header with Copy Text, Save .TXT and
// Close, and an editor bound to the store's extracted text.
class StudioRecognizedTextDrawer : public QWidget {
    Q_OBJECT
public:
    // Height of the tinted panel around the editor, margins included; the header row comes on top
    // of it.
    static constexpr int editorHeight = 92;

    StudioRecognizedTextDrawer(ScreenshotStudioView& page, ThemeManager& themeManager, LocalizationCenter& l10n,
                               ToolTheme theme, QWidget* parent = nullptr);

    QString titleText() const;
    StudioButton* copyButton() const { return copy_; }
    StudioButton* saveButton() const { return save_; }
    StudioButton* closeButton() const { return close_; }
    QPlainTextEdit* editor() const { return editor_; }

private:
    void retranslate();
    void restyle();
    void showStoreText();

    // References, not owned; they must stay valid as long as the drawer.
    ScreenshotStudioView& page_;
    StudioScanResults& results_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    StudioSymbolLabel* title_ = nullptr;
    StudioButton* copy_ = nullptr;
    StudioButton* save_ = nullptr;
    StudioButton* close_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
};
