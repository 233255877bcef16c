#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// The floating drop shelf. Other parts of Brimora tell it about files they
// start dragging so it can offer its targets.
class ScreenDropShelfController : public QObject {
    Q_OBJECT
public:
    explicit ScreenDropShelfController(QObject* parent = nullptr);
    static ScreenDropShelfController& shared();

    // Files being dragged out of another part of Brimora.
    void presentForDraggedFiles(const QList<QUrl>& files);
};
