#pragma once

#include "tools/dropshelf/DropShelfAction.h"
#include "tools/pdf/engine/PDFOptions.h"

#include <QList>
#include <QUrl>

#include <memory>

class QuickDropRepeatMemory;
class ToolModule;

// The tile of a PDF Studio sub-tab, with its symbol and theme; the tab's raw
// value is also its title.
DropShelfAction pdfSubtabAction(PDFStudioTab tab);
// Merge, compress, to images and OCR for several PDFs; compress, to images,
// protect, OCR and organise for one.
QList<DropShelfAction> pdfSubtabActions(int pdfCount);

// The tiles for dragged files, in display order: the tools that take them (or
// PDF Studio's workflows), the remembered quick action of their category first,
// the stash last. Reads the files' types; changes nothing.
QList<DropShelfAction> dropShelfTileList(const QList<std::shared_ptr<ToolModule>>& modules, const QList<QUrl>& urls,
                                         const QuickDropRepeatMemory& memory, int stashCount);
