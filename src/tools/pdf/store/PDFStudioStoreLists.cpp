/*
 * Takes inspected files into the merge items, the compress queue and the image items, and edits
 * the page list of the open PDF. The three add methods give inspect a callback that skips URLs
 * already listed, keeps the first problem as the message and appends what passes. The merge and
 * compress callbacks then open a file if none is open; the image callback does not. The page
 * methods prepare a whole new list and publish it through setPages, so listeners see one change.
 */
#include "tools/pdf/store/PDFStudioStore.h"

#include "services/localization/LocalizationCenter.h"
#include "tools/pdf/engine/PDFEngine.h"

#include <QSet>

namespace {

QSet<QUrl> urlSet(const QList<PDFFileInfo>& infos)
{
    const QList<QUrl> urls = pdfFileURLs(infos);
    return QSet<QUrl>(urls.cbegin(), urls.cend());
}

// Later problems of the same batch are dropped, so one message stands for the batch.
void noteFirst(std::optional<QString>& message, const QString& text)
{
    if (!message)
        message = text;
}

} // namespace

void PDFStudioStore::addFiles(const QList<QUrl>& urls)
{
    inspect(urls, [this](const QList<PDFFileInfoResult>& results) {
        // Read inside the callback, so the comparison uses the list as it stands when the results
        // are applied.
        const QSet<QUrl> listed = urlSet(mergeItems_);
        std::optional<QString> message;
        QList<PDFFileInfo> added;
        for (const auto& [url, info] : results) {
            if (listed.contains(url))
                continue;
            // A locked PDF is accepted whatever page count it reports; an unlocked one with 0
            // pages gets the empty message.
            if (!info)
                noteFirst(message, cannotOpenMessage(url));
            else if (info->isImage || info->isLocked || info->pageCount > 0)
                added.append(*info);
            else
                noteFirst(message, emptyPDFMessage());
        }
        // Set before activate, whose second argument tells it that this batch has an error to
        // keep.
        setFileLoadError(message);
        setMergeItems(mergeItems_ + added);
        if (activePDF_)
            return;
        // The first added file that is not an image is opened: an image followed by two PDFs opens
        // the first PDF.
        for (const PDFFileInfo& info : std::as_const(added)) {
            if (!info.isImage) {
                activate(info, message.has_value());
                break;
            }
        }
    });
}

void PDFStudioStore::addCompressFiles(const QList<QUrl>& urls)
{
    inspect(urls, [this](const QList<PDFFileInfoResult>& results) {
        const QSet<QUrl> queued(compressFiles_.cbegin(), compressFiles_.cend());
        std::optional<QString> message;
        std::optional<PDFFileInfo> firstAccepted;
        for (const auto& [url, info] : results) {
            if (queued.contains(url))
                continue;
            if (!info) {
                noteFirst(message, cannotOpenMessage(url));
            } else if (info->isImage) {
                // Images are passed over without a message, unlike files that cannot be opened.
                continue;
            } else if (info->isLocked || info->pageCount > 0) {
                setCompressFiles(compressFiles_ + QList<QUrl>{url});
                if (!firstAccepted)
                    firstAccepted = info;
            } else {
                noteFirst(message, emptyPDFMessage());
            }
        }
        setFileLoadError(message);
        if (!activePDF_ && firstAccepted)
            activate(*firstAccepted, message.has_value());
    });
}

void PDFStudioStore::addImageFiles(const QList<QUrl>& urls)
{
    inspect(urls, [this](const QList<PDFFileInfoResult>& results) {
        const QSet<QUrl> listed = urlSet(imageItems_);
        std::optional<QString> message;
        QList<PDFFileInfo> added;
        for (const auto& [url, info] : results) {
            if (listed.contains(url))
                continue;
            // A PDF in this list gets the same message as a file that cannot be read.
            if (info && info->isImage)
                added.append(*info);
            else
                noteFirst(message,
                          localized(QStringLiteral("Could not load preview")) + QStringLiteral(" — ") + url.fileName());
        }
        setFileLoadError(message);
        setImageItems(imageItems_ + added);
    });
}

void PDFStudioStore::selectPageRange()
{
    if (pages_.isEmpty())
        return;
    const auto positions = PDFEngine::parsePageRange(pageRangeText_, pages_.size());
    // A range that does not parse leaves the selection as it was.
    if (!positions) {
        setOrganizeMessage(positions.error().localizedMessage());
        return;
    }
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
    // Quarter turns wrap at a full circle: 270 + 90 = 360 becomes 0.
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
