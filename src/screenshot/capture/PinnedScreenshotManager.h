#pragma once

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

#include "screenshot/capture/PinnedScreenshotPanel.h"

class LocalizationCenter;
class MemoryPurgeCenter;
class StudioToastController;
class ThemeManager;

// Pinned screenshots: images floating above ordinary windows on every desktop,
// kept by identity until the user closes them.
class PinnedScreenshotManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int pinnedCount READ pinnedCount NOTIFY pinnedCountChanged)
public:
    static inline const QString purgeHandlerName = QStringLiteral("pinnedScreenshots");
    static inline const QString defaultBaseName = QStringLiteral("Pinned-Screenshot");

    // What the manager works with; an empty member stands for the process-wide one.
    struct Services {
        MemoryPurgeCenter* purgeCenter = nullptr;
        StudioToastController* studioToasts = nullptr;
        ThemeManager* theme = nullptr;
        LocalizationCenter* l10n = nullptr;
        // Hands the image to the screenshot tool and shows it.
        std::function<void(const QImage&)> openInStudio;
        // The folder the user chose for outputs, when there is one.
        std::function<std::optional<QString>()> customOutputFolder;
        // The save chooser: the proposed path in, the confirmed path out, none when cancelled.
        std::function<std::optional<QString>(QWidget* parent, const QString& proposedPath)> chooseSavePath;
    };

    explicit PinnedScreenshotManager(QObject* parent = nullptr);
    explicit PinnedScreenshotManager(Services services, QObject* parent = nullptr);
    ~PinnedScreenshotManager() override;
    static PinnedScreenshotManager& shared();

    // Opens a new pin and returns its identity. The suggested base name is the
    // drag-out and save name ("Pinned-Screenshot" without one).
    QUuid pin(const QImage& image, const std::optional<QString>& suggestedName = std::nullopt);
    // Pins the clipboard's image once readClipboardImage has it; done learns
    // whether there was one to pin.
    void pinClipboardImage(std::function<void(bool pinned)> done = {});
    // The clipboard's first image (PNG, else TIFF, else another common type)
    // read over a connection of its own and decoded, all off the GUI thread:
    // a large image never freezes the window. Null when it holds none.
    static QFuture<QImage> readClipboardImage();
    void closeAll();
    void close(const QUuid& id);

    void copyPin(const QImage& image);
    // The same; done learns whether the image reached the clipboard.
    void copyPin(const QImage& image, std::function<void(bool copied)> done);
    void openPinInStudio(const QUuid& id, const QImage& image);
    void savePinAsPNG(const QImage& image, const std::optional<QString>& suggestedName,
                      PinnedScreenshotPanel* panel);
    // The PNG a drag-out carries; empty when none can be written.
    std::optional<QUrl> prepareDragURL(const QUuid& id, const QImage& image,
                                       const std::optional<QString>& suggestedName);
    // A drag-out of the pin started or ended; a pin closed meanwhile goes, with
    // its drag file, once the drag has ended.
    void setPinDragging(const QUuid& id, bool dragging);

    int pinnedCount() const { return int(panels_.size()); }
    PinnedScreenshotPanel* panel(const QUuid& id) const { return panels_.value(id); }
    QList<QUuid> pinIDs() const { return panels_.keys(); }
    std::optional<QUrl> dragFileURL(const QUuid& id) const;

Q_SIGNALS:
    void pinnedCountChanged(int count);
    // The drag file written after pinning was kept or thrown away.
    void dragFileSettled(const QUuid& id);

private:
    void prewriteDragFile(const QUuid& id, const QImage& image, const std::optional<QString>& suggestedName);
    void storeDragFile(const QUrl& url, const QUuid& id);
    void setDragFile(const QUuid& id, const QUrl& url);
    void showSaveFailure(const QString& description);
    PinnedScreenshotPanel* makePanel(const QUuid& id, const QImage& image, const std::optional<QString>& name);

    MemoryPurgeCenter& purgeCenter() const;
    StudioToastController& studioToasts() const;

    Services services_;
    QHash<QUuid, QPointer<PinnedScreenshotPanel>> panels_;
    QHash<QUuid, QUrl> dragTempURLs_;
    QSet<QUuid> dragging_;
    // Pins closed while their drag ran: the window and file wait for its end.
    QHash<QUuid, QPointer<PinnedScreenshotPanel>> closedWhileDragging_;
};

// The pin's first frame, in screen points, inside the visible frame `visible`
// (y grows downwards); count is the number of pins already open.
QRect pinnedPanelFrame(int count, qint64 pixelWidth, qint64 pixelHeight, const QRect& visible, qreal scale);
// The smallest size the pin may be resized to.
QSize pinnedPanelMinSize(qint64 pixelWidth, qint64 pixelHeight, const QRect& frame);
