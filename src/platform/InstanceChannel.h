#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <expected>

// One Brimora per user: the first process holds a lock file and listens on a
// socket in the private folder; later processes hand their arguments over it.
namespace InstanceChannel {

struct Paths {
    QString socket;
    QString lock;
};

// Paths inside the private folder ($XDG_RUNTIME_DIR or /tmp/brimora-<uid>).
std::expected<Paths, QString> defaultPaths();

struct SendError {
    QString message;
    // The arguments reached the running instance; sending them again would
    // repeat the request.
    bool delivered = false;
    // Sending again cannot succeed: the request is larger than a hand-over may be.
    bool tooLarge = false;
};

// The largest request body a running Brimora takes.
inline constexpr qint64 maxRequestBytes = 1 << 20;

// Sends the arguments to the instance listening at socketPath and waits for its
// acknowledgement: timeoutMs for connecting and writing, answerTimeoutMs (when
// not negative, else the rest of timeoutMs) for the answer. Fails when nothing
// listens, the peer is another user, no answer comes in time, or (at once, before
// connecting) the request is over maxRequestBytes.
std::expected<void, SendError> send(const QString& socketPath, const QStringList& arguments, int timeoutMs,
                                    int answerTimeoutMs = -1);

// True when the peer of a connected local socket runs as this user.
bool peerIsSameUser(qintptr socketDescriptor);

} // namespace InstanceChannel

// The exclusive per-user lock; held for the life of the object.
class InstanceLock {
public:
    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Non-blocking; true when this process now holds the lock.
    bool tryAcquire();
    bool isHeld() const { return fd_ >= 0; }

private:
    QString path_;
    int fd_ = -1;
};

class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QString socketPath, QObject* parent = nullptr);

    // Replaces a stale socket file; call only while holding the InstanceLock.
    std::expected<void, QString> listen();

Q_SIGNALS:
    void argumentsReceived(const QStringList& arguments);

private:
    void acceptPending();

    QString socketPath_;
    QLocalServer server_;
};
