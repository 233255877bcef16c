/*
 * Shows and closes the floating history panel. Each show runs the beforeShow hook, reuses the
 * current panel or creates one, gives it a new view, places it on the cursor's screen and asks for
 * the keyboard. Closing drops the panel, so the next show builds another, while the panel system
 * is created once and kept.
 */
#include "tools/clipboard/ClipboardPopupPresenter.h"

#include "platform/FloatingPanelSystem.h"
#include "tools/clipboard/ClipboardPopupRules.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ClipboardPopupPresenter::ClipboardPopupPresenter(Hooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks))
{
}

ClipboardPopupPresenter::~ClipboardPopupPresenter() = default;

void ClipboardPopupPresenter::togglePopup()
{
    if (floatingPanel_ && floatingPanel_->isVisible())
        closePopup();
    else
        showPopup();
}

void ClipboardPopupPresenter::showPopup()
{
    if (hooks_.beforeShow)
        hooks_.beforeShow();

    if (!floatingPanel_) {
        if (!panelSystem_)
            panelSystem_ = FloatingPanelSystem::create();
        floatingPanel_ = new ClipboardFloatingPanel(*panelSystem_);
        floatingPanel_->resize(int(ClipboardPopupRules::panelWidth), int(ClipboardPopupRules::panelHeight));
    }
    ClipboardFloatingPanel* panel = floatingPanel_;
    QPointer<ClipboardPopupPresenter> self(this);
    // The callbacks hold a guarded pointer, since the panel or its view may call them after the
    // presenter is gone.
    panel->onClose = [self] {
        if (self)
            self->closePopup();
    };
    // A fresh view, and so a fresh state, on every show.
    panel->setContentView(hooks_.makeView([self] {
        if (self)
            self->closePopup();
    }));

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // A cursor position outside every screen gives null; the primary screen and then the first
    // listed one stand in.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (screen)
        panel->setGeometry(ClipboardPopupRules::panelFrameInWorkArea(QRectF(screen->availableGeometry())).toRect());

    panel->show();
    panel->raise();
    panel->takeKeyboard();
    // Window managers may take a moment to hand over the focus; ask once more.
    QTimer::singleShot(120, panel, [panel] {
        if (panel->isVisible() && !panel->isActiveWindow())
            panel->takeKeyboard();
    });
    Q_EMIT popupShown();
}

void ClipboardPopupPresenter::closePopup()
{
    if (!floatingPanel_)
        return;
    ClipboardFloatingPanel* panel = floatingPanel_;
    // The pointer and onClose are cleared before the panel is hidden and closed. Otherwise a close
    // callback from the panel would enter closePopup again and emit popupClosed twice.
    floatingPanel_ = nullptr;
    panel->onClose = nullptr;
    if (panel->isVisible())
        panel->hide();
    panel->setContentView(nullptr);
    panel->close();
    panel->deleteLater();
    Q_EMIT popupClosed();
}

bool ClipboardPopupPresenter::closeVisiblePopup()
{
    // Read before closing, because closePopup clears the pointer.
    const bool visible = floatingPanel_ && floatingPanel_->isVisible();
    if (visible)
        closePopup();
    return visible;
}
