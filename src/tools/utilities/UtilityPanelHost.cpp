/*
 * Makes a floating panel on demand, gives it a new view at each presentation and lets it go
 * through deferred deletion. A panel is made only in present(), while close() and
 * releaseIfHidden() both end in drop(); making and dropping are each announced through the changed
 * hook.
 */
#include "tools/utilities/UtilityPanelHost.h"

#include "services/purge/MemoryPurgeCenter.h"
#include "tools/utilities/FloatingUtilityPanel.h"

#include <QTimer>

UtilityPanelHost::UtilityPanelHost(QObject& owner, MemoryPurgeCenter* purgeCenter, Hooks hooks)
    : owner_(owner), purgeCenter_(purgeCenter), hooks_(std::move(hooks))
{
}

UtilityPanelHost::~UtilityPanelHost() { delete panel_.data(); }

bool UtilityPanelHost::isVisible() const { return panel_ && panel_->isVisible(); }

void UtilityPanelHost::show(bool dismissingMenuBar, const std::function<void()>& dismissMenuBar, int handOverMs)
{
    if (!dismissingMenuBar) {
        present();
        return;
    }
    dismissMenuBar();
    QTimer::singleShot(handOverMs, &owner_, [this] { present(); });
}

void UtilityPanelHost::present()
{
    if (purgeCenter_)
        purgeCenter_->cancelPendingPurges();
    if (!panel_) {
        panel_ = hooks_.makePanel();
        hooks_.changed();
    }
    // The guarded pointer stops a close control that fires after the owner's destruction from
    // calling into it.
    const auto close = [owner = QPointer(&owner_), close = hooks_.close] {
        if (owner)
            close();
    };
    panel_->onClose = close;
    panel_->setContentView(hooks_.makeView(close));
    panel_->present();
}

void UtilityPanelHost::close()
{
    if (!panel_)
        return;
    // Cleared first, so nothing that hide() sets off can come back through the owner's close.
    panel_->onClose = {};
    panel_->hide();
    drop();
}

bool UtilityPanelHost::releaseIfHidden()
{
    if (isVisible())
        return false;
    if (panel_) {
        panel_->onClose = {};
        drop();
    }
    return true;
}

void UtilityPanelHost::drop()
{
    // Later: the close may come from a button or a key inside the panel.
    if (panel_)
        panel_->deleteLater();
    // The object lives until the event loop deletes it, so the pointer is cleared by hand; a
    // present() before then makes a new panel.
    panel_ = nullptr;
    hooks_.changed();
}
