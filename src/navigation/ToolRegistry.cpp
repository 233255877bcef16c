#include "navigation/ToolRegistry.h"

const QStringList& ToolRegistry::order()
{
    static const QStringList ids = {
        QStringLiteral("video.record-screen"),      // RecordScreenTool
        QStringLiteral("images.screenshot"),        // ScreenshotToolModule
        QStringLiteral("screen.displays"),          // DisplaysToolModule
        QStringLiteral("images.remove-background"), // RemoveBackgroundTool
        QStringLiteral("images.convert"),           // ConvertImagesTool
        QStringLiteral("images.optimize"),          // OptimizeImagesTool
        QStringLiteral("video.convert-video"),      // VideoToolModule
        QStringLiteral("windows.window-manager"),   // WindowManagerTool
        QStringLiteral("files.clipboard-manager"),  // ClipboardToolModule
        QStringLiteral("files.finder-cut-paste"),   // FileManagerToolModule
        QStringLiteral("files.free-up-space"),      // FreeUpSpaceTool
        QStringLiteral("files.pdf-studio"),         // PDFToolModule
    };
    return ids;
}

ToolRegistry& ToolRegistry::shared()
{
    static ToolRegistry* registry = [] {
        auto* r = new ToolRegistry;
        installRegisteredToolModules(*r);
        return r;
    }();
    return *registry;
}

void ToolRegistry::install(std::shared_ptr<ToolModule> module)
{
    const auto rank = [](const QString& id) {
        const qsizetype i = order().indexOf(id);
        return i < 0 ? order().size() : i;
    };
    const qsizetype newRank = rank(module->manifest().id);
    qsizetype at = 0;
    while (at < modules_.size() && rank(modules_[at]->manifest().id) <= newRank)
        ++at;
    modules_.insert(at, std::move(module));
}

QSet<QString> ToolRegistry::toolIDs() const
{
    QSet<QString> ids;
    for (const auto& m : modules_)
        ids.insert(m->manifest().id);
    return ids;
}

std::shared_ptr<ToolModule> ToolRegistry::module(const QString& toolID) const
{
    for (const auto& m : modules_) {
        if (m->manifest().id == toolID)
            return m;
    }
    return nullptr;
}

void ToolRegistry::startToolModules()
{
    for (const auto& m : modules_)
        m->start();
}

const QList<std::shared_ptr<ToolModule>>& registeredToolModules() { return ToolRegistry::shared().modules(); }
