#pragma once

#include "tools/dropshelf/ShelfStage.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

class DropShelfQuickOptions;

// The fixed lists of quick option cards, one per tool or PDF tab.
enum class QuickDropOptionList {
    imageFormats, backgroundStyles, optimizationLevels, textRecognition, videoPresets, subtitleFormats,
    pdfCompression, pdfImageFormats, pdfText, pdfSplit, pageSizes,
};

// The cards of a list in their order. A preset card runs its preset on files
// through the shelf (held weakly); a Studio card calls openInStudio.
QList<QuickDropOption> quickDropOptions(DropShelfQuickOptions& quickOptions, QuickDropOptionList list,
                                        const QList<QUrl>& files, const std::function<void()>& openInStudio);

// The one file of the list when it is a PDF that cannot be opened without a
// password; nothing for any other list.
std::optional<QUrl> singleLockedPDFURL(const QList<QUrl>& urls);
