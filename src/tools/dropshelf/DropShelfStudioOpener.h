#pragma once

#include "tools/dropshelf/QuickDropPresetRecord.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class AppNavigation;
class DropShelfPlacement;
struct DropShelfServices;

// The ways out of the shelf to the Studio window. The closures made here keep
// opening after the shelf has gone; only its hide is skipped.
class DropShelfStudioOpener {
public:
    DropShelfStudioOpener(const DropShelfServices& services, DropShelfPlacement& placement);

    // A closure that hides the shelf while it exists, then opens through the navigation.
    std::function<void()> studioOpener(std::function<void(AppNavigation&)> open) const;
    std::function<void()> presetStudioOpener(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                                             const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs) const;
    void openPresetInStudio(const QuickDropPresetRecord& record, const QList<QUrl>& files,
                            const QList<QUrl>& pdfInputs, const QList<QUrl>& toolInputs) const;

    // Merge and images-to-PDF take every dropped file, the other tabs the
    // targeted ones (those PDF Studio takes) when there are any.
    static QList<QUrl> pdfTabFiles(const QString& tab, const QList<QUrl>& files, const QList<QUrl>& targetedFiles);
    static QString pdfStudioID();

private:
    const DropShelfServices& services_;
    DropShelfPlacement& placement_;
};
