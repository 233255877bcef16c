#include "support/TestTools.h"

#include <QWidget>

TestTool::TestTool(QString id, QList<ContentType> accepts)
{
    manifest_.id = std::move(id);
    manifest_.title = manifest_.id;
    manifest_.accepts = std::move(accepts);
}

std::unique_ptr<QWidget> TestTool::makeMainView() const { return std::make_unique<QWidget>(); }

void TestTool::start() { startLog().append(manifest_.id); }

QStringList& TestTool::startLog()
{
    static QStringList log;
    return log;
}

void installTestTools(ToolRegistry& registry)
{
    // Installed out of order on purpose: the registry keeps its fixed order.
    registry.install(std::make_shared<TestTool>(QStringLiteral("files.pdf-studio"), QList{ContentType::pdf()}));
    registry.install(std::make_shared<TestTool>(QStringLiteral("files.free-up-space"), QList{ContentType::folder()}));
    registry.install(std::make_shared<TestTool>(QStringLiteral("images.optimize"), QList{ContentType::image()}));
    registry.install(std::make_shared<TestTool>(QStringLiteral("images.convert"), QList{ContentType::image()}));
    registry.install(std::make_shared<TestTool>(QStringLiteral("video.convert-video"), QList{ContentType::movie()}));
    registry.install(std::make_shared<TestTool>(QStringLiteral("files.clipboard-manager"), QList<ContentType>{}));
}

void installRegisteredToolModules(ToolRegistry& registry) { installTestTools(registry); }
