/*
 * Runs a pin's window: it maps keys to copy or close, starts moves and edge resizes, and fits
 * content and corner mask to the window size. The native window exists from construction, so later
 * steps can write hints to it at once. Copy and close requests leave through closures that the
 * owner sets; the window does neither by itself.
 */
#include "screenshot/capture/PinnedScreenshotPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/PinnedPanelWindowHints.h"
#include "ui/controls/RoundedWindowMask.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

// Modifiers must match exactly: Ctrl+Shift+C leaves two bits in held and gives none, while Ctrl+C
// with the keypad bit set still copies.
PinnedPanelShortcut pinnedPanelShortcut(Qt::KeyboardModifiers modifiers, int key)
{
    // The keypad and group-switch bits say where a key sits, not what was held.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (key == Qt::Key_Escape && held == Qt::NoModifier)
        return PinnedPanelShortcut::close;
    if (held != Qt::ControlModifier)
        return PinnedPanelShortcut::none;
    if (key == Qt::Key_C)
        return PinnedPanelShortcut::copy;
    if (key == Qt::Key_W)
        return PinnedPanelShortcut::close;
    return PinnedPanelShortcut::none;
}

// With margin 6 and width 300, x below 6 is left, x from 294 is right, and between them neither.
// Each axis is tested by itself, so a corner yields two edges; in a window narrower than two
// margins, left and top win.
Qt::Edges pinnedResizeEdges(const QPointF& pos, const QSizeF& size, qreal margin)
{
    Qt::Edges edges;
    if (pos.x() < margin)
        edges |= Qt::LeftEdge;
    else if (pos.x() >= size.width() - margin)
        edges |= Qt::RightEdge;
    if (pos.y() < margin)
        edges |= Qt::TopEdge;
    else if (pos.y() >= size.height() - margin)
        edges |= Qt::BottomEdge;
    return edges;
}

// Each side is raised to at least 1 so that the aspect ratio never has a zero term.
PinnedScreenshotPanel::PinnedScreenshotPanel(QSize aspect, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , aspect_(std::max(aspect.width(), 1), std::max(aspect.height(), 1))
    , windowSystem_(FloatingPanelSystem::create())
{
    setObjectName(QStringLiteral("PinnedScreenshotPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Translucency has to be chosen before winId() creates the native window.
    if (windowSystem_->composites())
        setAttribute(Qt::WA_TranslucentBackground);
    // Above others, on every desktop, out of the task bar: set before the window is first mapped.
    winId();
    windowSystem_->prepare(windowHandle());
    windowSystem_->markAsUtility(windowHandle());
    applyWindowHints();
}

PinnedScreenshotPanel::~PinnedScreenshotPanel() = default;

void PinnedScreenshotPanel::setContentView(QWidget* view)
{
    // Without this return, setting the same view again would schedule the current content for
    // deletion.
    if (content_ == view)
        return;
    if (content_)
        content_->deleteLater();
    content_ = view;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
    }
}

void PinnedScreenshotPanel::setFrame(const QRect& frame, const QSize& minimumSize)
{
    // The minimum goes first because setGeometry is bounded by it; an older, larger minimum would
    // enlarge the new frame.
    setMinimumSize(minimumSize);
    setGeometry(frame);
    applyWindowHints();
}

void PinnedScreenshotPanel::orderFront()
{
    if (isVisible()) {
        raise();
        return;
    }
    show();
    // Qt writes its size hints again as it maps the window.
    applyWindowHints();
}

void PinnedScreenshotPanel::orderOut()
{
    hide();
    // The content is scheduled for deletion, so a new view must be set before the window is shown
    // again with an image.
    setContentView(nullptr);
}

void PinnedScreenshotPanel::setPinOpacity(double opacity) { setWindowOpacity(std::clamp(opacity, 0.25, 1.0)); }

// The closure is copied before the call, so it stays alive even if the owner clears
// onCloseShortcut while it runs.
void PinnedScreenshotPanel::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the owner forgets the pin. The owner's own
    // close clears the closure first.
    if (const std::function<void()> close = onCloseShortcut)
        close();
    QWidget::closeEvent(event);
}

void PinnedScreenshotPanel::keyPressEvent(QKeyEvent* event)
{
    switch (pinnedPanelShortcut(event->modifiers(), event->key())) {
    case PinnedPanelShortcut::copy:
        if (onCopyShortcut)
            onCopyShortcut();
        // Accepted even with no closure set, so a recognised shortcut does not travel on to a
        // parent.
        event->accept();
        return;
    case PinnedPanelShortcut::close:
        if (onCloseShortcut)
            onCloseShortcut();
        event->accept();
        return;
    case PinnedPanelShortcut::none:
        QWidget::keyPressEvent(event);
        return;
    }
}

void PinnedScreenshotPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The edges are fixed at the press; none means the press can become a move.
    drag_.press(event, pinnedResizeEdges(event->position(), size(), resizeMargin));
    event->accept();
}

void PinnedScreenshotPanel::mouseMoveEvent(QMouseEvent* event) { drag_.follow(this, event); }

void PinnedScreenshotPanel::mouseReleaseEvent(QMouseEvent* event)
{
    drag_.release();
    QWidget::mouseReleaseEvent(event);
}

void PinnedScreenshotPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    updateShape();
}

void PinnedScreenshotPanel::updateShape()
{
    applyRoundedWindowMask(*this, cornerRadius, windowSystem_->composites());
}

void PinnedScreenshotPanel::applyWindowHints() { PinnedPanelWindowHints::setAspect(windowHandle(), aspect_); }
