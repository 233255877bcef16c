#pragma once

#include "framework/ToolManifest.h"

#include <QLabel>

// A permission's status word on a capsule tinted with the status colour.
class PermissionStatusCapsule : public QLabel {
    Q_OBJECT
public:
    explicit PermissionStatusCapsule(QWidget* parent = nullptr);

    PermissionStatus status() const { return status_; }
    // The text comes looked up; the colour follows the status.
    void setStatus(PermissionStatus status, const QString& text, const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PermissionStatus status_ = PermissionStatus::notDetermined;
};
