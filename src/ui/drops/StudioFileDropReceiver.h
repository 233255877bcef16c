#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;

// The one place a drag is judged and turned into local files. While an
// acceptable drag hovers it reports being targeted; a drop of existing files
// hands them on as they are, any other usable drop is first made into a file
// in the staging folder. Its child widgets take part: drags over them land here.
class StudioFileDropReceiver : public QWidget {
    Q_OBJECT
public:
    using TargetedHandler = std::function<void(bool)>;
    using URLsHandler = std::function<void(const QList<QUrl>&)>;
    using Handler = std::function<void()>;

    explicit StudioFileDropReceiver(QWidget* parent = nullptr);
    ~StudioFileDropReceiver() override;

    void setOnTargetedChanged(TargetedHandler handler) { onTargetedChanged_ = std::move(handler); }
    void setOnDropURLs(URLsHandler handler) { onDropURLs_ = std::move(handler); }
    void setOnDropBegan(Handler handler) { onDropBegan_ = std::move(handler); }
    void setOnDropFailed(Handler handler) { onDropFailed_ = std::move(handler); }
    // With a click handler the area is a button with a pointing-hand cursor;
    // without one, clicks go to the widgets behind it.
    void setOnClick(Handler handler);

    bool isCurrentlyTargeted() const { return isCurrentlyTargeted_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool canAcceptDrag(const QMimeData* mime, bool fresh);
    void setTargeted(bool targeted);
    static bool offersCopy(const QDropEvent* event);

    TargetedHandler onTargetedChanged_;
    URLsHandler onDropURLs_;
    Handler onDropBegan_;
    Handler onDropFailed_;
    Handler onClick_;
    bool isCurrentlyTargeted_ = false;
    // The answer for the drag now hovering; every new entry asks again.
    std::optional<bool> lastCanAcceptCheck_;
};
