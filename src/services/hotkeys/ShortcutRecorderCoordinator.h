#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class GlobalHotKeyRegistry;
class QWindow;

// Lets one shortcut recorder listen at a time, and keeps global hot keys off
// the desktop meanwhile so an assigned combination can be recorded anew.
class ShortcutRecorderCoordinator : public QObject {
    Q_OBJECT
public:
    explicit ShortcutRecorderCoordinator(GlobalHotKeyRegistry& registry, QObject* parent = nullptr);
    ~ShortcutRecorderCoordinator() override;
    static ShortcutRecorderCoordinator& shared();

    // Stops the recorder that listens now (if another), suspends the hot keys
    // and ends listening as soon as focus leaves window (any window when null)
    // or the application goes inactive.
    void begin(const QUuid& id, std::function<void()> stop, QWindow* window = nullptr);
    // Only the listening recorder's id counts; hot keys come back.
    void end(const QUuid& id);

    std::optional<QUuid> activeID() const { return activeID_; }

private:
    void observeResign();
    void stopActiveLater();

    GlobalHotKeyRegistry& registry_;
    std::optional<QUuid> activeID_;
    std::function<void()> activeStop_;
    QPointer<QWindow> window_;
    std::vector<QMetaObject::Connection> resignObservers_;
};
