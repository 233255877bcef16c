#pragma once

#include "screenshot/capture/CaptureTimerDelay.h"
#include "services/theme/ToolTheme.h"

#include <QWidget>

#include <functional>

class AllInOneCaptureHUDController;
class CaptureHistoryStore;
class LocalizationCenter;
class QGridLayout;
class QLineEdit;
class QToolButton;
class ScreenshotStudioStore;
class StudioActionTile;
class StudioCaptureActions;
class StudioButton;
class ThemeManager;

// The top block of the Studio page: large capture tiles and a row of small
// buttons while there is no image, one wrapping bar of buttons and fields once
// there is one. Every action is one of the page's capture actions.
class StudioCaptureSection : public QWidget {
    Q_OBJECT
public:
    StudioCaptureSection(StudioCaptureActions& actions, ScreenshotStudioStore& store, CaptureHistoryStore& history,
                         AllInOneCaptureHUDController& captureBar, ThemeManager& themeManager, LocalizationCenter& l10n,
                         ToolTheme theme, QWidget* parent = nullptr);

    // "Timer", "3s", "5s", "10s".
    static QString timerLabel(CaptureTimerDelay delay);
    // "No Timer", else "Delay %d Seconds" looked up and filled.
    static QString timerItemText(CaptureTimerDelay delay, const LocalizationCenter& l10n);
    // The smallest tile width for a font scale.
    static double minimumTileWidth(double fontScale);

    QWidget* emptyPanel() const { return emptyPanel_; }
    QWidget* headerBar() const { return headerBar_; }
    const QList<StudioActionTile*>& tiles() const { return tiles_; }
    // The self-timer menus of the two forms.
    QToolButton* emptyTimerMenu() const { return emptyTimer_; }
    QToolButton* headerTimerMenu() const { return headerTimer_; }
    QLineEdit* exportNameField() const { return exportName_; }
    StudioButton* historyButton() const { return historyButton_; }
    StudioButton* pinClipboardButton() const { return pinClipboard_; }
    // The first button of a tooltip or title in either form, for tests.
    StudioButton* button(const QString& englishTitleOrTooltip) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildEmptyPanel();
    void buildHeaderBar();
    QToolButton* makeTimerMenu(QWidget* parent);
    StudioButton* addButton(QWidget* parent, const QString& symbol, const QString& title, const QString& tooltip,
                            std::function<void()> action);
    void showExportName();
    void applyForm();
    void applyTexts();
    void applyTimer();
    void applyPreviousArea();
    void layoutTiles();

    StudioCaptureActions& actions_;
    ScreenshotStudioStore& store_;
    CaptureHistoryStore& history_;
    AllInOneCaptureHUDController& captureBar_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;

    QWidget* emptyPanel_ = nullptr;
    QGridLayout* tileGrid_ = nullptr;
    QList<StudioActionTile*> tiles_;
    QWidget* headerBar_ = nullptr;
    QToolButton* emptyTimer_ = nullptr;
    QToolButton* headerTimer_ = nullptr;
    QLineEdit* exportName_ = nullptr;
    StudioButton* historyButton_ = nullptr;
    StudioButton* pinClipboard_ = nullptr;
    StudioButton* autoDetect_ = nullptr;
    QList<StudioButton*> previousArea_;
    // Each button with its English title and tooltip, looked up anew on a language change.
    struct LabelledButton {
        StudioButton* button;
        QString title;
        QString tooltip;
    };
    QList<LabelledButton> buttons_;
    int tileColumns_ = 0;
};
