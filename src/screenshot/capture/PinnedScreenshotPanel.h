#pragma once

#include "ui/controls/WindowDrag.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FloatingPanelSystem;

// What a key pressed in a pin does.
enum class PinnedPanelShortcut { none, copy, close };

// Ctrl+C copies, Ctrl+W and Escape close; Ctrl with Shift, Alt or Super is not taken.
PinnedPanelShortcut pinnedPanelShortcut(Qt::KeyboardModifiers modifiers, int key);
// The window edges a press at pos grabs for resizing; none inside the margin.
Qt::Edges pinnedResizeEdges(const QPointF& pos, const QSizeF& size, qreal margin);

// The floating window of one pin: frameless, above ordinary windows, on every
// desktop, out of the task bar. It does not take the focus when it shows, but
// does when clicked, so its keys work. Dragging it moves it, its edges resize
// it with the image's aspect ratio kept.
class PinnedScreenshotPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal resizeMargin = 6;

    // aspect: the image's pixel size, each side at least 1.
    explicit PinnedScreenshotPanel(QSize aspect, QWidget* parent = nullptr);
    ~PinnedScreenshotPanel() override;

    std::function<void()> onCopyShortcut;
    std::function<void()> onCloseShortcut;

    // The content fills the window.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return content_; }
    // Places the window and sets its smallest size, before or after it shows.
    void setFrame(const QRect& frame, const QSize& minimumSize);
    QSize aspect() const { return aspect_; }

    // Shows the window on top without taking the focus; one already shown is raised.
    void orderFront();
    // Hides the window and lets go of its content.
    void orderOut();
    // The pin's alpha, clamped to 0.25…1.
    void setPinOpacity(double opacity);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateShape();
    void applyWindowHints();

    QSize aspect_;
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    QWidget* content_ = nullptr;
    // The press that may become a move or a resize.
    WindowDrag drag_;
};
