#pragma once

#include "tools/clipboard/ClipboardFloatingPanel.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class FloatingPanelSystem;
class QWidget;

// The floating history popup: shown in front of the application in use,
// which stays the paste target; every close forgets the panel.
class ClipboardPopupPresenter : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Runs before every show.
        std::function<void()> beforeShow;
        // A fresh view, and so a fresh state, for every show; `dismiss` closes the popup.
        std::function<QWidget*(std::function<void()> dismiss)> makeView;
    };

    explicit ClipboardPopupPresenter(Hooks hooks, QObject* parent = nullptr);
    ~ClipboardPopupPresenter() override;

    void togglePopup();
    void showPopup();
    void closePopup();
    // Closes the popup when it is on screen; true when it was.
    bool closeVisiblePopup();
    ClipboardFloatingPanel* floatingPanel() const { return floatingPanel_; }

Q_SIGNALS:
    // The popup was put on screen, or closed.
    void popupShown();
    void popupClosed();

private:
    Hooks hooks_;
    std::unique_ptr<FloatingPanelSystem> panelSystem_;
    QPointer<ClipboardFloatingPanel> floatingPanel_;
};
