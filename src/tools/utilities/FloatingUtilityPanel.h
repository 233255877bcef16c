#pragma once

#include "ui/controls/WindowDrag.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class FloatingPanelSystem;
class QPainter;
class QScreen;

// The frameless window of a quick utility (the scratchpad, the QR panel):
// above other windows, on every desktop, out of the taskbar, opened under the
// pointer at one size, moved by dragging its background and resized from its
// edges. X11 gives keys only to the focused window, so it takes the focus when
// shown. Escape asks the owner to close it through onClose. GUI thread.
class FloatingUtilityPanel : public QWidget {
    Q_OBJECT
public:
    // The content card sits this far inside the window; the margin around it
    // is transparent and grips the edges for resizing.
    static constexpr int cardInset = 8;
    static constexpr double cardRadius = 16;

    static constexpr int defaultRaiseAboveCentre = 30;

    FloatingUtilityPanel(QSize openingSize, QSize minimumSize, QWidget* parent = nullptr,
                         int raiseAboveCentre = defaultRaiseAboveCentre);
    ~FloatingUtilityPanel() override;

    // Called on Escape; the owner closes the panel.
    std::function<void()> onClose;

    // Replaces the shown content; the panel takes ownership.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }

    // Shows the panel at its opening size, centred a little above the middle
    // of the usable area of the screen under the pointer, and gives it the focus.
    void present();

    QSize openingSize() const { return openingSize_; }

    // Where the panel opens in an available screen area (y grows downwards):
    // centred horizontally, raiseAboveCentre above the vertical centre, kept 12
    // inside the right and top edges when the area is too small.
    static QRect placement(const QRect& available, QSize size, int raiseAboveCentre = defaultRaiseAboveCentre);
    // The content card of a panel's view: a nearly opaque fill of the window
    // colour inside the inset, with a hairline border for the scheme.
    static void paintCard(QPainter& painter, const QRect& viewRect, const QColor& window, bool dark);
    // The screen under the pointer, else the primary one, else any.
    static QScreen* screenUnderPointer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Qt::Edges edgesAt(const QPointF& pos) const;

    const QSize openingSize_;
    const int raiseAboveCentre_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    QPointer<QWidget> content_;
    WindowDrag drag_;
};
