#pragma once

#include <QObject>

class MultiFileDragSource;
class QWidget;

// Lays a drag source over the whole of its widget, always on top. Owned by the
// widget it covers.
class CoveringSource : public QObject {
public:
    CoveringSource(QWidget* over, MultiFileDragSource* source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* over_;
    MultiFileDragSource* source_;
};
