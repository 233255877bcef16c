#include "menubar/MenuBarPopoverWindow.h"

#include "menubar/MenuBarPanelConstants.h"
#include "platform/Logging.h"
#include "services/theme/ThemeManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

// Room between the icon and the panel.
constexpr int anchorGap = 4;

} // namespace

QRect menuBarPopoverAnchor(const QRect& iconGeometry, const std::function<QPoint()>& pointer)
{
    return iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry : QRect(pointer(), QSize(1, 1));
}

QPoint menuBarPopoverPosition(const QRect& anchor, const QSize& panelSize, const QRect& screenGeometry,
                              const QRect& availableGeometry)
{
    const bool lowerHalf = anchor.center().y() >= screenGeometry.center().y();
    int x = anchor.left() + anchor.width() / 2 - panelSize.width() / 2;
    int y = lowerHalf ? anchor.top() - anchorGap - panelSize.height() : anchor.bottom() + 1 + anchorGap;
    x = std::clamp(x, availableGeometry.left(),
                   std::max(availableGeometry.left(), availableGeometry.right() + 1 - panelSize.width()));
    y = std::clamp(y, availableGeometry.top(),
                   std::max(availableGeometry.top(), availableGeometry.bottom() + 1 - panelSize.height()));
    return {x, y};
}

MenuBarPopoverHostTracker::MenuBarPopoverHostTracker(QWidget& window) : window_(window)
{
    window_.installEventFilter(this);
}

bool MenuBarPopoverHostTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        MenuBarPopoverWindowStore::shared().window = &window_;
        noticeVisible();
        break;
    case QEvent::Hide:
        notifiedVisibleForCurrentShow_ = false;
        break;
    default:
        break;
    }
    return false;
}

void MenuBarPopoverHostTracker::noticeVisible()
{
    if (!window_.isVisible() || notifiedVisibleForCurrentShow_)
        return;
    notifiedVisibleForCurrentShow_ = true;
    // Never from inside the window's own event: the remount rebuilds its content.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (onVisibleNeedRemount)
                onVisibleNeedRemount();
        },
        Qt::QueuedConnection);
}

MenuBarPopoverWindow::MenuBarPopoverWindow(ThemeManager& theme, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), theme_(theme), tracker_(*this)
{
    setObjectName(QStringLiteral("MenuBarPopover"));
    applyPanelSize();
    connect(&theme_, &ThemeManager::fontSizeChanged, this, &MenuBarPopoverWindow::applyPanelSize);
}

void MenuBarPopoverWindow::applyPanelSize()
{
    const int width = menuBarPanelMetrics(theme_.fontSize()).panelWidth;
    const int height = content_ ? std::max(1, content_->sizeHint().height()) : 1;
    const QSize old = size();
    setFixedSize(width, height);
    if (content_)
        content_->setGeometry(0, 0, width, height);
    if (isVisible() && old != size())
        place();
}

void MenuBarPopoverWindow::setContent(QWidget* content)
{
    if (content_)
        delete content_.data();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->show();
    }
    applyPanelSize();
}

bool MenuBarPopoverWindow::event(QEvent* event)
{
    // The content asks for another size: the window has no layout to take it.
    if (event->type() == QEvent::LayoutRequest)
        applyPanelSize();
    // Installing again only moves the filter to the front.
    if (event->type() == QEvent::Show)
        windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

void MenuBarPopoverWindow::place()
{
    const QRect anchor = anchor_;
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        qCWarning(lcMenuBar, "Tray panel placed on an assumed 1920x1080 screen: no screen is known");
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QRect available = screen ? screen->availableGeometry() : full;
    const QPoint at = menuBarPopoverPosition(anchor, size(), full, available);
    qCDebug(lcMenuBar, "Tray panel %dx%d placed at %d,%d on %s", width(), height(), at.x(), at.y(),
            screen ? qPrintable(screen->name()) : "no screen");
    move(at);
}

void MenuBarPopoverWindow::showAt(const QRect& iconGeometry)
{
    iconGeometry_ = iconGeometry;
    anchor_ = menuBarPopoverAnchor(iconGeometry, [] { return QCursor::pos(); });
    // Some trays give no icon geometry; the panel then opens at the pointer.
    qCDebug(lcMenuBar, "Tray panel anchored to the %s at %d,%d", anchor_ == iconGeometry ? "tray icon" : "pointer",
            anchor_.x(), anchor_.y());
    if (onBeforeShow)
        onBeforeShow();
    applyPanelSize();
    place();
    show();
    activateWindow();
}

bool MenuBarPopoverWindow::eventFilter(QObject* watched, QEvent* event)
{
    // However it closes (Escape, the icon, a click elsewhere, a quit), the
    // panel is only hidden: a closed window gives up its native window, which
    // the next showing would have to make again. The close still counts as
    // done, so a quit that closes every window goes on past the panel.
    if (event->type() == QEvent::Close && watched == windowHandle()) {
        hide();
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuBarPopoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuBarPopoverWindow::mousePressEvent(QMouseEvent* event)
{
    // A press on the tray icon only closes the panel; replayed to the icon it
    // would open the panel again at once.
    if (!rect().contains(event->position().toPoint()) && iconGeometry_.contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    QWidget::mousePressEvent(event);
}

MenuBarPopoverWindowStore& MenuBarPopoverWindowStore::shared()
{
    static MenuBarPopoverWindowStore store;
    return store;
}

void dismissMenuBarPopover()
{
    QWidget* window = MenuBarPopoverWindowStore::shared().window;
    if (window && window->isVisible())
        window->hide();
}
