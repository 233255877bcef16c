#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class SystemClipboard;
class QTimer;
class SettingsStore;

// Cut and paste of files in the desktop's file manager. The file managers move
// files on Ctrl+X / Ctrl+V themselves and mark a cut on the clipboard; this
// service watches the clipboard for that mark, ends a cut at any other change,
// and turns a cut older than five minutes into a copy so a late paste copies.
// It reads and changes no key. GUI thread.
class FileManagerCutPaste : public QObject {
    Q_OBJECT
public:
    static constexpr double cutTTL = 300.0;
    static inline const QString enabledKey = QStringLiteral("finder.cutPaste.enabled");

    struct Services {
        SystemClipboard* systemClipboard = nullptr;
        SettingsStore* settings = nullptr;
        std::function<QDateTime()> clock;
        // The accessibility grant, asked at each start and refresh.
        std::function<bool()> trusted;
    };

    explicit FileManagerCutPaste(Services services, QObject* parent = nullptr);
    ~FileManagerCutPaste() override;

    static FileManagerCutPaste& shared();

    bool isEnabled() const { return isEnabled_; }
    void setEnabled(bool enabled);
    bool cutPending() const { return cutChange_.has_value(); }
    bool isTapActive() const { return isTapActive_; }

    // Installs the clipboard observer when enabled and trusted.
    void startTap();
    // Removes it and drops a pending cut.
    void stopTap();
    // Ends a stale cut, then follows the switch and the grant.
    void refreshTapState();
    // The same with the grant already known (probed off the GUI thread).
    void refreshTapState(bool trusted);

Q_SIGNALS:
    // isEnabled, cutPending or isTapActive changed.
    void changed();

private:
    void clipboardChanged();
    void readCut(qint64 changeCount);
    void recordCut(qint64 changeCount, const QList<QUrl>& files);
    // Drops a cut older than cutTTL or whose clipboard contents were replaced;
    // an old cut still on the clipboard is put back as a copy first.
    void expireStaleCut(qint64 changeCount);
    void resetCut();
    void scheduleExpiry();
    void setTapActive(bool active);

    Services services_;
    bool isEnabled_ = true;
    bool isTapActive_ = false;
    // The change count of the clipboard contents the file manager wrote for
    // the cut waiting for its paste.
    std::optional<qint64> cutChange_;
    std::optional<QDateTime> cutTimestamp_;
    QList<QUrl> cutFiles_;
    QMetaObject::Connection observer_;
    QTimer* expiry_ = nullptr;
    // Reads of earlier changes whose answer came after a later change are dropped.
    QObject* reads_ = nullptr;
};
