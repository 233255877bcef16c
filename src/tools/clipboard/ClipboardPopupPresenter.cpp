// Showing, toggling and closing the floating history popup.
#include "tools/clipboard/ClipboardManager.h"

#include "platform/FloatingPanelSystem.h"
#include "platform/Workspace.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/clipboard/ClipboardFloatingPanel.h"
#include "tools/clipboard/ClipboardPopupRules.h"
#include "tools/clipboard/ClipboardPopupView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

void ClipboardManager::togglePopup()
{
    if (floatingPanel_ && floatingPanel_->isVisible())
        closePopup();
    else
        showPopup();
}

void ClipboardManager::showPopup()
{
    checkPasteboard();
    if (const auto front = workspace_.frontmostApplicationPID();
        front && *front != qint32(QCoreApplication::applicationPid()))
        rememberExternalApp(*front);
    if (purgeCenter_)
        purgeCenter_->cancelPendingPurges();

    if (!floatingPanel_) {
        if (!panelSystem_)
            panelSystem_ = FloatingPanelSystem::create();
        floatingPanel_ = new ClipboardFloatingPanel(*panelSystem_);
        floatingPanel_->resize(int(ClipboardPopupRules::panelWidth), int(ClipboardPopupRules::panelHeight));
    }
    ClipboardFloatingPanel* panel = floatingPanel_;
    QPointer<ClipboardManager> self(this);
    panel->onClose = [self] {
        if (self)
            self->closePopup();
    };
    // A fresh view, and so a fresh state, on every show.
    panel->setContentView(new ClipboardPopupView(*this, [self] {
        if (self)
            self->closePopup();
    }));

    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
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

void ClipboardManager::closePopup()
{
    if (!floatingPanel_)
        return;
    ClipboardFloatingPanel* panel = floatingPanel_;
    floatingPanel_ = nullptr;
    panel->onClose = nullptr;
    if (panel->isVisible())
        panel->hide();
    panel->setContentView(nullptr);
    panel->close();
    panel->deleteLater();
    Q_EMIT popupClosed();
}
