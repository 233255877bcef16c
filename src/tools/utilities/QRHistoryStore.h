#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class SettingsStore;

// Where a history entry came from; the stored value is the case name.
enum class QRHistorySource { generated, scannedScreen, scannedClipboard };

QString toString(QRHistorySource source);
std::optional<QRHistorySource> qrHistorySourceFromString(const QString& text);

struct QRHistoryItem {
    QUuid id;
    QString payload;
    QRHistorySource source = QRHistorySource::generated;
    QDateTime createdAt;

    // The payload as an http or https address with a host, else nothing.
    std::optional<QUrl> openableURL() const;

    friend bool operator==(const QRHistoryItem&, const QRHistoryItem&) = default;
};

// The QR panel's local history: the last 40 distinct payloads, newest first,
// kept as one JSON array in the settings and rewritten on every change. GUI thread.
class QRHistoryStore : public QObject {
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("brimora.qr.history.v1");
    static constexpr qsizetype maximumItems = 40;

    explicit QRHistoryStore(SettingsStore& defaults, QObject* parent = nullptr);

    const QList<QRHistoryItem>& items() const { return items_; }

    // A payload blank once trimmed adds nothing and writes nothing.
    void add(const QString& payload, QRHistorySource source, const QDateTime& date);
    void remove(const QRHistoryItem& item);
    void clear();
    void save();

    // The stored form: a JSON array of {"id","payload","source","createdAt"}.
    static QByteArray encode(const QList<QRHistoryItem>& items);
    // Nothing when any entry is malformed.
    static std::optional<QList<QRHistoryItem>> decode(const QByteArray& data);

Q_SIGNALS:
    void itemsChanged();

private:
    SettingsStore& defaults_;
    QList<QRHistoryItem> items_;
};
