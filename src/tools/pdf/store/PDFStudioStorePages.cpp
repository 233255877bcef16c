/*
 * Selects, rotates, deletes and restores entries of the open PDF's page list. The edits change a
 * copy or fill a new list and hand it to setPages, so pages_ is never seen half edited.
 */
#include "tools/pdf/store/PDFStudioStore.h"

#include "tools/pdf/engine/PDFEngine.h"

#include <QSet>

void PDFStudioStore::selectPageRange()
{
    if (pages_.isEmpty())
        return;
    const auto positions = PDFEngine::parsePageRange(pageRangeText_, pages_.size());
    if (!positions) {
        setOrganizeMessage(positions.error().localizedMessage());
        return;
    }
    // The parsed positions are compared with places in the current list, not with original page
    // indexes.
    const QSet<qint64> chosen(positions->cbegin(), positions->cend());
    QList<PDFPageItem> next = pages_;
    for (qsizetype i = 0; i < next.size(); ++i)
        next[i].isSelected = chosen.contains(i);
    setPages(next);
    setOrganizeMessage(std::nullopt);
}

void PDFStudioStore::rotateSelectedPages()
{
    QList<PDFPageItem> next = pages_;
    for (PDFPageItem& page : next)
        if (page.isSelected)
            page.rotationDelta = (page.rotationDelta + 90) % 360;
    setPages(next);
}

void PDFStudioStore::deleteSelectedPages()
{
    QList<PDFPageItem> remaining;
    for (const PDFPageItem& page : std::as_const(pages_))
        if (!page.isSelected)
            remaining.append(page);
    // Deleting with every page selected changes nothing, so the list cannot become empty here.
    if (!remaining.isEmpty())
        setPages(remaining);
}

void PDFStudioStore::resetPageOrder()
{
    if (!activePDF_)
        return;
    setPages(freshPages(activePDF_->pageCount));
    setOrganizeMessage(std::nullopt);
    setPageRangeText({});
}
