#pragma once

#include "framework/PermissionProbe.h"

#include <QList>
#include <QWidget>

// The orange card at the top of a tool page listing the permissions of the
// tool that are not granted, with Grant, Open Settings, Refresh, Show App
// and Dismiss. Probes when shown, when Brimora becomes active and on demand.
class PermissionBanner : public QWidget {
    Q_OBJECT
public:
    explicit PermissionBanner(QList<Permission> permissions, QWidget* parent = nullptr);

    const QList<Permission>& permissions() const { return permissions_; }
    // The permissions found missing at the last check, in manifest order.
    const QList<Permission>& missing() const { return missing_; }
    bool isDismissed() const { return dismissed_; }

    void refresh();
    void dismiss();

Q_SIGNALS:
    // After each refresh has put its result in place.
    void refreshed();

private:
    QList<Permission> permissions_;
    QList<Permission> missing_;
    bool dismissed_ = false;
};
