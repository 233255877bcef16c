/*
 * Setters that compare, store and then notify. A value equal to the held one returns early, so a
 * listener that writes back what it has just read sets off no second signal. The assignment comes
 * before the signal, so a directly connected slot already reads the new value through the getter.
 */
#include "tools/pdf/store/PDFStudioStore.h"

// The published fields: each setter announces a change, and only a change.

void PDFStudioStore::setTab(const PDFStudioTab& value)
{
    if (tab_ == value)
        return;
    tab_ = value;
    Q_EMIT tabChanged();
}

void PDFStudioStore::setActivePDF(const std::optional<PDFFileInfo>& value)
{
    if (activePDF_ == value)
        return;
    activePDF_ = value;
    Q_EMIT activePDFChanged();
}

void PDFStudioStore::setPages(const QList<PDFPageItem>& value)
{
    // Lists compare by content, so a rebuilt list with equal pages emits nothing.
    if (pages_ == value)
        return;
    pages_ = value;
    Q_EMIT pagesChanged();
}

void PDFStudioStore::setPageRangeText(const QString& value)
{
    if (pageRangeText_ == value)
        return;
    pageRangeText_ = value;
    Q_EMIT pageRangeTextChanged();
}

void PDFStudioStore::setOrganizeMessage(const std::optional<QString>& value)
{
    if (organizeMessage_ == value)
        return;
    organizeMessage_ = value;
    Q_EMIT organizeMessageChanged();
}

void PDFStudioStore::setCompressionPreset(const PDFCompressionPreset& value)
{
    if (compressionPreset_ == value)
        return;
    compressionPreset_ = value;
    Q_EMIT compressionPresetChanged();
}
