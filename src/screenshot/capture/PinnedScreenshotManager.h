#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

#include "screenshot/capture/PinnedScreenshotPanel.h"

// Pinned screenshots: images floating above ordinary windows on every desktop,
// kept by identity until the user closes them.
class PinnedScreenshotManager : public QObject {
    Q_OBJECT
public:
    explicit PinnedScreenshotManager(QObject* parent = nullptr);
    ~PinnedScreenshotManager() override;
    static PinnedScreenshotManager& shared();

    // Opens a new pin and returns its identity. The suggested base name is the
    // drag-out and save name ("Pinned-Screenshot" without one).
    QUuid pin(const QImage& image, const std::optional<QString>& suggestedName = std::nullopt);
    // True when the clipboard held image data, which is then decoded and pinned
    // shortly after; false when it held none.
    bool pinClipboardImage();
    void closeAll();
    void close(const QUuid& id);

    void copyPin(const QImage& image);
    void openPinInStudio(const QUuid& id, const QImage& image);
    void savePinAsPNG(const QImage& image, const std::optional<QString>& suggestedName,
                      PinnedScreenshotPanel* panel);
    // The PNG a drag-out carries; empty when none can be written.
    std::optional<QUrl> prepareDragURL(const QUuid& id, const QImage& image,
                                       const std::optional<QString>& suggestedName);

    int pinnedCount() const { return int(panels_.size()); }
    PinnedScreenshotPanel* panel(const QUuid& id) const { return panels_.value(id); }
    QList<QUuid> pinIDs() const { return panels_.keys(); }

Q_SIGNALS:
    void pinnedCountChanged(int count);

private:
    QHash<QUuid, QPointer<PinnedScreenshotPanel>> panels_;
    QHash<QUuid, QUrl> dragTempURLs_;
};

// The pin's first frame, in screen points, inside the visible frame `visible`
// (y grows downwards); count is the number of pins already open.
QRect pinnedPanelFrame(int count, qint64 pixelWidth, qint64 pixelHeight, const QRect& visible, qreal scale);
// The smallest size the pin may be resized to.
QSize pinnedPanelMinSize(qint64 pixelWidth, qint64 pixelHeight, const QRect& frame);
