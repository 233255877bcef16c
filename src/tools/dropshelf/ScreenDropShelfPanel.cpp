#include "tools/dropshelf/ScreenDropShelfPanel.h"

#include "platform/FloatingPanelSystem.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/RoundedWindowMask.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

bool isDropShelfCancelKey(Qt::KeyboardModifiers modifiers, int key)
{
    // The keypad bit says where a key sits, not what was held.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (key == Qt::Key_Escape)
        return held == Qt::NoModifier;
    return key == Qt::Key_Period && held == Qt::ControlModifier;
}

ScreenDropShelfPanel::ScreenDropShelfPanel(FloatingPanelSystem& windowSystem)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , windowSystem_(windowSystem)
{
    setObjectName(QStringLiteral("ScreenDropShelfPanel"));
    setWindowTitle(QStringLiteral("Brimora Quick Drop"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (windowSystem_.composites())
        setAttribute(Qt::WA_TranslucentBackground);
    // Set before the window is first mapped. A utility window, as pins are: a
    // notification may be refused the focus the quick options need.
    winId();
    windowSystem_.prepare(windowHandle());
    windowSystem_.markAsUtility(windowHandle());
}

ScreenDropShelfPanel::~ScreenDropShelfPanel() = default;

void ScreenDropShelfPanel::setAllowKeyWindow(bool allow)
{
    allowKeyWindow_ = allow;
    // Through the window: setWindowFlags would unmap a shown panel.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !allow);
    setFocusPolicy(allow ? Qt::StrongFocus : Qt::NoFocus);
}

void ScreenDropShelfPanel::takeKeyboard()
{
    windowSystem_.activate(windowHandle());
}

void ScreenDropShelfPanel::setContentView(QWidget* view)
{
    if (content_ == view)
        return;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = view;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        content_->show();
    }
}

void ScreenDropShelfPanel::keyPressEvent(QKeyEvent* event)
{
    if (isDropShelfCancelKey(event->modifiers(), event->key())) {
        if (const std::function<void()> cancel = onCancel)
            cancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenDropShelfPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    updateShape();
}

void ScreenDropShelfPanel::paintEvent(QPaintEvent*)
{
    // The body behind the content: the stage views draw on it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    RoundedSurface::fill(painter, QRectF(rect()), cornerRadius, {palette().color(QPalette::Window)});
}

void ScreenDropShelfPanel::updateShape()
{
    applyRoundedWindowMask(*this, cornerRadius, windowSystem_.composites());
}
