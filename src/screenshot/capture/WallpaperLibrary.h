#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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

    // Empty folders mean the system's picture folders.
    explicit WallpaperLibrary(QStringList folders = {}, QObject* parent = nullptr);
    ~WallpaperLibrary() override;
    static WallpaperLibrary& shared();
    static QStringList systemFolders();

    const QList<Item>& items() const { return items_; }
    bool loaded() const { return loaded_; }
    // Starts the load once; the list arrives later through itemsChanged.
    void loadIfNeeded();

Q_SIGNALS:
    void itemsChanged();

private:
    QStringList folders_;
    QList<Item> items_;
    bool loaded_ = false;
};
