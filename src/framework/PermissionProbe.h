#pragma once

#include "framework/ToolManifest.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

using PermissionStatuses = QMap<Permission, PermissionStatus>;

// Linux has no privacy database: each permission is an honest probe of what
// the feature needs. Probes never prompt, never open a device and never wait
// long; they may block briefly (the X server, PulseAudio), so callers on the
// GUI thread run them on a worker. Safe to call from any thread.
class PermissionProbe {
public:
    // Where each probe looks. Tests point these at places they control.
    struct Places {
        // The X display probed for screen reading and input; empty: $DISPLAY.
        QByteArray xDisplay;
        // A display that does not answer within this time counts as refusing.
        int displayTimeoutMs = 1500;
        // Folder holding the video4linux nodes ("video0", …).
        QString deviceFolder = QStringLiteral("/dev");
        // The PulseAudio server; empty: the default one. Connect time is bounded.
        QByteArray pulseServer;
        int pulseTimeoutMs = 1500;
        // The on-device speech model: present means speech recognition works.
        QString speechModelFolder;
        // Places that need more than the user's own rights, in probe order.
        QStringList protectedPaths;
    };
    static Places defaultPlaces();

    explicit PermissionProbe(Places places = defaultPlaces());
    virtual ~PermissionProbe() = default;

    const Places& places() const { return places_; }

    virtual PermissionStatus status(Permission permission) const;
    // status() of each, in the given order.
    PermissionStatuses statuses(const QList<Permission>& permissions) const;

    // The probe the application asks; tests and the test program replace it.
    static std::shared_ptr<PermissionProbe> shared();
    static void setShared(std::shared_ptr<PermissionProbe> probe);

private:
    Places places_;
};

// The status as the application asks for it: through the shared probe.
PermissionStatus permissionStatus(Permission permission);
