#include "ui/permissions/PermissionBanner.h"

PermissionBanner::PermissionBanner(QList<Permission> permissions, QWidget* parent)
    : QWidget(parent)
    , permissions_(std::move(permissions))
{
    hide();
}

void PermissionBanner::refresh() { Q_EMIT refreshed(); }

void PermissionBanner::dismiss()
{
    dismissed_ = true;
    hide();
}
