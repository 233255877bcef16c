#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class PurgeLevel;

// The system's desktop pictures offered as backdrops, with small thumbnails.
class WallpaperLibrary : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString path;
        QString name;
        QImage thumbnail;
        friend bool operator==(const Item&, const Item&) = default;
    };

    static constexpr int maxItems = 14;
    static constexpr int thumbnailPixels = 160;

    // Empty folders mean the system's picture folders.
    explicit WallpaperLibrary(QStringList folders = {}, QObject* parent = nullptr);
    ~WallpaperLibrary() override;
    // Made on first use; it stores the purge handler "wallpaperLibrary".
    static WallpaperLibrary& shared();
    static QStringList systemFolders();

    const QList<Item>& items() const { return items_; }
    bool loaded() const { return loaded_; }
    // Starts the load once; the list arrives later through itemsChanged.
    void loadIfNeeded();
    // Only an aggressive purge empties the list, so the next picker loads again.
    void handleMemoryPurge(const PurgeLevel& level);

    // The load itself: the first maxItems pictures by name, each with a
    // thumbnail; files that do not decode are dropped without another taking
    // their place. Any thread.
    static QList<Item> load(const QStringList& folders, const QSize& screenPixels);

Q_SIGNALS:
    void itemsChanged();

private:
    QStringList folders_;
    QList<Item> items_;
    bool loaded_ = false;
    // Raised by a purge, so a load that started before it publishes nothing.
    quint64 loadGeneration_ = 0;
};
