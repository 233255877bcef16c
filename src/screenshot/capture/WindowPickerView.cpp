/*
 * Shows one screen's part of the frozen desktop, dimmed around the highlighted window, and turns
 * pointer and Escape events into calls on the picker. Pointer positions are logical and local to
 * the widget, while the picker works in device pixels of the whole desktop, so toDevice converts
 * on the way in and paintEvent converts the highlight back. The picker decides what is highlighted
 * and asks for repaints; this view holds only its own geometry and keyboard state. It is ready at
 * once, or after the keyboard attempts end when it is the one to take the keyboard.
 */
#include "screenshot/capture/WindowPickerView.h"

#include "screenshot/capture/WindowPicker.h"
#include "services/localization/LocalizationCenter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

WindowPickerView::WindowPickerView(WindowPicker& picker, const QImage& frozen, QScreen* screen,
                                   const QRect& deviceRect, double scale)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      picker_(&picker), frozen_(frozen), deviceRect_(deviceRect), scale_(scale)
{
    setObjectName(QStringLiteral("windowPicker"));
    // paintEvent covers the whole widget with the picture, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setScreen(screen);
    setGeometry(screen->geometry());
    keyboardRetry_.setInterval(10);
    connect(&keyboardRetry_, &QTimer::timeout, this, &WindowPickerView::tryToTakeKeyboard);
    connect(&LocalizationCenter::shared(), &LocalizationCenter::effectiveLanguageChanged, this,
            qOverload<>(&QWidget::update));
}

WindowPickerView::~WindowPickerView()
{
    // Only the view chosen to take the keyboard gives the grab back.
    if (takesKeyboard_ && windowHandle())
        windowHandle()->setKeyboardGrabEnabled(false);
}

void WindowPickerView::showOnScreen(bool takesKeyboard)
{
    takesKeyboard_ = takesKeyboard;
    show();
    // Highlights the window already under the pointer, without waiting for the first mouse move.
    if (picker_)
        picker_->hover(toDevice(mapFromGlobal(QCursor::pos())));
    if (takesKeyboard_) {
        // Escape may arrive at another window of ours that still has Qt's focus.
        QCoreApplication::instance()->installEventFilter(this);
        keyboardRetry_.start();
    }
    else
        ready_ = true;
}

// Override-redirect windows get no focus from the window manager; the grab only
// succeeds once the window is viewable, so it is retried for a while. The
// focus itself is left where it was, so the application in front gets it back.
void WindowPickerView::tryToTakeKeyboard()
{
    ++keyboardTries_;
    if (windowHandle() && windowHandle()->isExposed()) {
        if (windowHandle()->setKeyboardGrabEnabled(true)) {
            keyboardRetry_.stop();
            ready_ = true;
            return;
        }
    }
    // With a try every 10 ms, this gives up after about two seconds. The view then counts as ready
    // without the grab, and clicks still work.
    if (keyboardTries_ > 200) {
        keyboardRetry_.stop();
        ready_ = true;
    }
}

QPoint WindowPickerView::toDevice(const QPointF& local) const
{
    // Floor rather than truncation, so -0.5 becomes -1 and not 0. With a screen starting at device
    // x 1920 and scale 1.5, local x 100.5 gives 150.75, then 150, then 2070.
    return deviceRect_.topLeft() + QPoint(int(std::floor(local.x() * scale_)), int(std::floor(local.y() * scale_)));
}

void WindowPickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF all = rect();
    painter.drawImage(all, frozen_, deviceRect_);

    // Clipped to this screen, so a window spanning two screens is lit in part on each.
    const QRect frame = picker_ ? picker_->highlighted().intersected(deviceRect_) : QRect();
    QRectF highlight;
    if (!frame.isEmpty()) {
        // The reverse of toDevice: device x 2070 on a screen starting at 1920 with scale 1.5 is
        // local x 100.
        const QPointF origin = QPointF(frame.topLeft() - deviceRect_.topLeft()) / scale_;
        highlight = QRectF(origin, QSizeF(frame.size()) / scale_);
    }
    QRegion dimmed(rect());
    // Rounded outward, so no dimmed sliver is left along the edge of a highlight at fractional
    // coordinates.
    if (!highlight.isEmpty())
        dimmed -= highlight.toAlignedRect();
    painter.setClipRegion(dimmed);
    painter.fillRect(all, QColor(0, 0, 0, 90));
    painter.setClipping(false);
    if (!highlight.isEmpty()) {
        QPen pen(palette().color(QPalette::Highlight), 3);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        // Half the pen's width inwards, so the 3-wide border lies wholly inside the window's
        // frame.
        painter.drawRect(highlight.adjusted(1.5, 1.5, -1.5, -1.5));
    }

    const QString hint = localized(QStringLiteral("Click a window to capture it · Esc to cancel"));
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QSize textSize = metrics.size(Qt::TextSingleLine, hint);
    // Padding of 16 at each side and 8 above and below; a corner radius of half the height then
    // gives fully round ends.
    QRectF bubble(0, 0, textSize.width() + 32, textSize.height() + 16);
    bubble.moveCenter(QPointF(all.center().x(), 40 + bubble.height() / 2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 20, 210));
    painter.drawRoundedRect(bubble, bubble.height() / 2, bubble.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(bubble, Qt::AlignCenter, hint);
}

void WindowPickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (picker_)
        picker_->hover(toDevice(event->position()));
}

void WindowPickerView::enterEvent(QEnterEvent* event)
{
    // Covers a pointer arriving from another screen, before it moves within this one.
    if (picker_)
        picker_->hover(toDevice(event->position()));
}

void WindowPickerView::mousePressEvent(QMouseEvent* event)
{
    if (picker_ && event->button() == Qt::LeftButton)
        picker_->pickAt(toDevice(event->position()));
}

void WindowPickerView::keyPressEvent(QKeyEvent* event)
{
    if (picker_ && event->key() == Qt::Key_Escape)
        picker_->cancel();
}

bool WindowPickerView::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, this sees events for all its objects. Returning true keeps the
    // Escape from reaching its target, so keyPressEvent does not cancel a second time.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && picker_) {
        // Cancelling may delete this view; let the event finish first.
        QTimer::singleShot(0, picker_, [picker = picker_] {
            if (picker)
                picker->cancel();
        });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
