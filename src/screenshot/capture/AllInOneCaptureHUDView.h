#pragma once

#include "services/theme/Appearance.h"

#include <QList>
#include <QRegion>
#include <QWidget>

class AllInOneCaptureHUDCaptureButton;
class AllInOneCaptureHUDController;
class AllInOneCaptureHUDTimerChip;
class AllInOneCaptureHUDToolButton;
class CaptureHistoryStore;
class DesktopIconHider;
class LocalizationCenter;
class QPushButton;
class ThemeManager;

// The capture bar's content: the row of capture buttons, a divider, and the
// tools row (self-timer, desktop icons, pin the clipboard, open a file, close).
// It follows the theme, the language, the history's size and the icon hider
// while shown; whether a previous area exists is read when it is built.
class AllInOneCaptureHUDView : public QWidget {
    Q_OBJECT
public:
    AllInOneCaptureHUDView(AllInOneCaptureHUDController& hud, ThemeManager& themeManager, LocalizationCenter& l10n,
                           CaptureHistoryStore& history, DesktopIconHider& desktopIcons, bool hasPreviousArea,
                           QWidget* parent = nullptr);
    ~AllInOneCaptureHUDView() override;

    static constexpr double cornerRadius = 18;

    // Area, Prev Area, Scroll, Window, Full Screen, OCR, Pin Area, Record, History.
    const QList<AllInOneCaptureHUDCaptureButton*>& captureButtons() const { return captureButtons_; }
    AllInOneCaptureHUDCaptureButton* historyButton() const { return captureButtons_.last(); }
    // Off, 3s, 5s, 10s.
    const QList<AllInOneCaptureHUDTimerChip*>& timerChips() const { return timerChips_; }
    AllInOneCaptureHUDToolButton* desktopIconsButton() const { return desktopIcons_; }
    AllInOneCaptureHUDToolButton* pinClipboardButton() const { return pinClipboard_; }
    AllInOneCaptureHUDToolButton* openButton() const { return open_; }
    QPushButton* closeButton() const { return close_; }

    ColorScheme colorScheme() const;
    // The bar's rounded shape in the view's coordinates.
    QRegion barRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void applyTheme();
    void applyTexts();
    void applyHistoryCount();
    void applyDesktopIcons();
    void applyTimerDelay();

    AllInOneCaptureHUDController& hud_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    CaptureHistoryStore& history_;
    DesktopIconHider& desktopIconHider_;
    bool hasPreviousArea_;
    QList<AllInOneCaptureHUDCaptureButton*> captureButtons_;
    QList<AllInOneCaptureHUDTimerChip*> timerChips_;
    AllInOneCaptureHUDToolButton* desktopIcons_ = nullptr;
    AllInOneCaptureHUDToolButton* pinClipboard_ = nullptr;
    AllInOneCaptureHUDToolButton* open_ = nullptr;
    QPushButton* close_ = nullptr;
    QList<QWidget*> dividers_;
};
