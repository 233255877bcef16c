#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"

#include <QRegion>
#include <QWidget>

#include <optional>

class LocalizationCenter;
class QLabel;
class ScrollingCaptureHUDButton;
class ScrollingCapturePreviewView;
class ScrollingCaptureSessionController;
class ScrollingCaptureStatusBadge;
class StudioSymbolView;
class ThemeManager;

// The scrolling capture HUD's content, top to bottom: title and stitched size,
// the status line, the sticky-bar note and frame count, the live preview, and
// Auto-Scroll, Cancel and Done. It reads the session controller and redraws on
// its changes, the theme's and the language's.
class ScrollingCaptureHUDView : public QWidget {
    Q_OBJECT
public:
    ScrollingCaptureHUDView(ScrollingCaptureSessionController& controller, ThemeManager& themeManager,
                            LocalizationCenter& l10n, const ToolTheme& theme, QWidget* parent = nullptr);
    ~ScrollingCaptureHUDView() override;

    static constexpr double cornerRadius = 16;

    ColorScheme colorScheme() const;
    // The rounded card in the view's coordinates.
    QRegion cardRegion() const;

    QLabel* sizeLabel() const { return size_; }
    ScrollingCaptureStatusBadge* statusBadge() const { return status_; }
    QLabel* filterNoteLabel() const { return filterNote_; }
    QLabel* framesLabel() const { return frames_; }
    ScrollingCapturePreviewView* preview() const { return preview_; }
    ScrollingCaptureHUDButton* autoScrollButton() const { return autoScroll_; }
    ScrollingCaptureHUDButton* cancelButton() const { return cancel_; }
    ScrollingCaptureHUDButton* doneButton() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();
    void applyTheme();
    void applyState();
    void applyTiles();

    ScrollingCaptureSessionController& controller_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    StudioSymbolView* titleSymbol_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* size_ = nullptr;
    ScrollingCaptureStatusBadge* status_ = nullptr;
    QWidget* filterGroup_ = nullptr;
    StudioSymbolView* filterSymbol_ = nullptr;
    QLabel* filterNote_ = nullptr;
    QLabel* frames_ = nullptr;
    ScrollingCapturePreviewView* preview_ = nullptr;
    ScrollingCaptureHUDButton* autoScroll_ = nullptr;
    ScrollingCaptureHUDButton* cancel_ = nullptr;
    ScrollingCaptureHUDButton* done_ = nullptr;
    // Where the pointer took the window, relative to its top-left corner.
    std::optional<QPoint> dragOffset_;
};
