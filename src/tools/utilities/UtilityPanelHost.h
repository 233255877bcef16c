#pragma once

#include <QPointer>

#include <functional>

class FloatingUtilityPanel;
class MemoryPurgeCenter;
class QObject;
class QWidget;

// The life of a quick utility's floating panel, shared by the scratchpad and
// the QR code controllers: made on the first showing, given a fresh view at
// each, freed when it closes or when a purge finds it hidden. GUI thread.
class UtilityPanelHost {
public:
    struct Hooks {
        std::function<FloatingUtilityPanel*()> makePanel;
        // The content of one showing; close is what its own close control calls.
        std::function<QWidget*(std::function<void()> close)> makeView;
        // The owner's close, for Escape and the view's close control.
        std::function<void()> close;
        // The panel was made or freed.
        std::function<void()> changed;
    };

    // owner outlives the host and guards its delayed and deferred calls.
    UtilityPanelHost(QObject& owner, MemoryPurgeCenter* purgeCenter, Hooks hooks);
    ~UtilityPanelHost();
    UtilityPanelHost(const UtilityPanelHost&) = delete;
    UtilityPanelHost& operator=(const UtilityPanelHost&) = delete;

    FloatingUtilityPanel* panel() const { return panel_; }
    bool isVisible() const;
    // At once, or with dismissingMenuBar after dismissMenuBar and handOverMs,
    // so the tray panel is gone before this one takes the focus.
    void show(bool dismissingMenuBar, const std::function<void()>& dismissMenuBar, int handOverMs);
    void present();
    // Hides and frees the panel; nothing without one.
    void close();
    // Frees a hidden panel; false (and nothing done) while it is visible.
    bool releaseIfHidden();

private:
    void drop();

    QObject& owner_;
    MemoryPurgeCenter* purgeCenter_;
    Hooks hooks_;
    QPointer<FloatingUtilityPanel> panel_;
};
