#pragma once

#include "ui/pages/PagesFixture.h"

#include "framework/PermissionProbe.h"
#include "framework/jobs/JobEngineFixture.h"
#include "ui/pages/ToolPage.h"
#include "ui/permissions/PermissionBanner.h"
#include "ui/permissions/PermissionBannerRow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>

#include <atomic>

// Stands in for the system: a permission is held while a file named after it
// ("camera", …) exists in a folder of the test's. Counts its probes and can
// hold one probe on a gate after it has looked.
class FolderProbe : public PermissionProbe {
public:
    explicit FolderProbe(QString folder)
        : folder_(std::move(folder))
    {
    }

    PermissionStatus status(Permission permission) const override
    {
        ++calls;
        const bool held = QFileInfo::exists(folder_ + QLatin1Char('/') + toString(permission));
        if (holdNext.exchange(false))
            gate.pass();
        ++answered;
        return held ? PermissionStatus::granted : PermissionStatus::denied;
    }

    mutable std::atomic<int> calls{0};
    mutable std::atomic<int> answered{0};
    mutable std::atomic<bool> holdNext{false};
    mutable Gate gate;

private:
    QString folder_;
};

// Tool pages over the pages fixture, with the shared probe replaced by a
// FolderProbe over a temporary folder for the length of a test.
class PermissionsFixture : public PagesFixture {
protected:
    QTemporaryDir held;
    std::shared_ptr<FolderProbe> probe = std::make_shared<FolderProbe>(held.path());

    void SetUp() override
    {
        PagesFixture::SetUp();
        PermissionProbe::setShared(probe);
    }

    void TearDown() override
    {
        probe->gate.open();
        PermissionProbe::setShared(nullptr);
        PagesFixture::TearDown();
    }

    void grant(Permission permission)
    {
        QFile file(QDir(held.path()).filePath(toString(permission)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void revoke(Permission permission) { QFile::remove(QDir(held.path()).filePath(toString(permission))); }

    ToolManifest manifest(QList<Permission> permissions)
    {
        ToolManifest m = registry.module(QStringLiteral("files.pdf-studio"))->manifest();
        m.permissions = std::move(permissions);
        return m;
    }

    // Shown at once unless asked not to: a probe that answers before its
    // continuation is attached reports during show(), so a test counting
    // reports connects first and shows the page itself.
    std::unique_ptr<ToolPage> page(QList<Permission> permissions, bool show = true)
    {
        auto made = std::make_unique<ToolPage>(manifest(std::move(permissions)),
                                               std::make_unique<QLabel>(QStringLiteral("content")), context());
        made->resize(900, 600);
        if (show)
            made->show();
        return made;
    }

    static PermissionBanner* banner(ToolPage& p) { return p.scrollArea()->widget()->findChild<PermissionBanner*>(); }

    static QList<Permission> rowPermissions(const PermissionBanner& b)
    {
        QList<Permission> shown;
        for (PermissionBannerRow* row : b.rows())
            shown.append(row->permission());
        return shown;
    }
};
