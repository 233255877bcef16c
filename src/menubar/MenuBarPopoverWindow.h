#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class ThemeManager;

// What the panel is placed against: the tray icon's geometry, or when that is
// invalid or empty a point at the pointer, which is asked for only then.
QRect menuBarPopoverAnchor(const QRect& iconGeometry, const std::function<QPoint()>& pointer);
// Where the panel goes: centred under the anchor, or over it when the anchor
// sits in the lower half of its screen. The panel is then kept inside the
// screen's available area.
QPoint menuBarPopoverPosition(const QRect& anchor, const QSize& panelSize, const QRect& screenGeometry,
                              const QRect& availableGeometry);

// Reports each showing of the window it watches once, on the next turn of the
// event loop: the show schedules the remount; a hide re-arms it for the next
// showing. It also keeps the watched window in
// the shared popover store.
class MenuBarPopoverHostTracker : public QObject {
    Q_OBJECT
public:
    explicit MenuBarPopoverHostTracker(QWidget& window);

    std::function<void()> onVisibleNeedRemount;
    bool notifiedVisibleForCurrentShow() const { return notifiedVisibleForCurrentShow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void noticeVisible();

    QWidget& window_;
    bool notifiedVisibleForCurrentShow_ = false;
};

// Brimora's tray panel window: a frameless popup (override-redirect on X11)
// that closes on a click outside it or on Escape. It is as wide as the panel and
// as high as its content asks; without content, or while the content asks for
// nothing, it is a clear placeholder one point high.
class MenuBarPopoverWindow : public QWidget {
    Q_OBJECT
public:
    explicit MenuBarPopoverWindow(ThemeManager& theme, QWidget* parent = nullptr);

    MenuBarPopoverHostTracker& tracker() { return tracker_; }

    // The panel; the window owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Runs in showAt before the window is sized and placed, so content built
    // there is placed by its real height.
    std::function<void()> onBeforeShow;

    // Shows the panel at the tray icon (see menuBarPopoverPosition); an invalid
    // or empty geometry places it at the pointer. A later change of height keeps
    // it at that anchor.
    void showAt(const QRect& iconGeometry);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyPanelSize();
    void place();

    ThemeManager& theme_;
    MenuBarPopoverHostTracker tracker_;
    QRect iconGeometry_;
    QRect anchor_;
    QPointer<QWidget> content_;
};

// Holds the window last seen as the tray panel; empty once that window is gone.
class MenuBarPopoverWindowStore {
public:
    static MenuBarPopoverWindowStore& shared();

    QPointer<QWidget> window;
};

// Hides the tray panel when it is shown. Everything that opens a window of its
// own from the panel calls this first.
void dismissMenuBarPopover();
