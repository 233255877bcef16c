#pragma once

#include "framework/ToolManifest.h"
#include "tools/dropshelf/QuickDropRepeatMemory.h"
#include "tools/dropshelf/ShelfStage.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class DropShelfPlacement;
class DropShelfStudioOpener;
class PDFPasswordPrompter;
class QuickJobRunner;
struct DropShelfServices;

// Quick options per file category: what a drop on a tool, a PDF tab or the
// repeat tile leads to (a preset run at once, the tool in the Studio, or a
// list of option cards), and the repeat memory every run feeds.
class DropShelfQuickOptions : public QObject {
    Q_OBJECT
public:
    DropShelfQuickOptions(const DropShelfServices& services, DropShelfPlacement& placement, QuickJobRunner& jobs,
                          PDFPasswordPrompter& passwords, const DropShelfStudioOpener& opener);
    ~DropShelfQuickOptions() override;

    QuickDropRepeatMemory& repeatMemory() const { return *repeatMemory_; }
    void runRememberedPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files);
    void presentToolQuickOptions(const ToolManifest& manifest, const QList<QUrl>& files);
    void presentPDFQuickOptions(const QString& tab, const ToolTheme& theme, const QList<QUrl>& files);
    // A card's choice: its run goes back to these options when cancelled.
    void runOptionPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files);
    void runPreset(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                   const std::optional<QuickDropSession>& previousSession);
    // The files a preset works on: those that exist and its tool takes, else the files as dropped.
    QList<QUrl> presetToolInputs(const QuickDropPresetRecord& record, const QList<QUrl>& files) const;

private:
    void showQuickOptions(const QString& titleKey, const QString& promptKey, const QString& symbol,
                          const ToolTheme& theme, const QList<QUrl>& files, const QString& summary,
                          QList<QuickDropOption> options, std::function<void()> openInStudio,
                          std::optional<QString> followUpSubtab = std::nullopt);

    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
    QuickJobRunner& jobs_;
    PDFPasswordPrompter& passwords_;
    const DropShelfStudioOpener& opener_;
    std::unique_ptr<QuickDropRepeatMemory> repeatMemory_;
};
