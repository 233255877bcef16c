#include "tools/pdf/store/PDFStudioStore.h"

// The published fields: each setter announces a change, and only a change.

void PDFStudioStore::setTab(const PDFStudioTab& value)
{
    if (tab_ == value)
        return;
    tab_ = value;
    Q_EMIT tabChanged();
}

void PDFStudioStore::setMergeItems(const QList<PDFFileInfo>& value)
{
    if (mergeItems_ == value)
        return;
    mergeItems_ = value;
    Q_EMIT mergeItemsChanged();
}

void PDFStudioStore::setCompressFiles(const QList<QUrl>& value)
{
    if (compressFiles_ == value)
        return;
    compressFiles_ = value;
    Q_EMIT compressFilesChanged();
}

void PDFStudioStore::setImageItems(const QList<PDFFileInfo>& value)
{
    if (imageItems_ == value)
        return;
    imageItems_ = value;
    Q_EMIT imageItemsChanged();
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
    if (pages_ == value)
        return;
    pages_ = value;
    Q_EMIT pagesChanged();
}

void PDFStudioStore::setThumbnails(const PDFThumbnailMap& value)
{
    thumbnails_ = value;
    Q_EMIT thumbnailsChanged();
}

void PDFStudioStore::setIsLoadingThumbnails(const bool& value)
{
    if (isLoadingThumbnails_ == value)
        return;
    isLoadingThumbnails_ = value;
    Q_EMIT isLoadingThumbnailsChanged();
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

void PDFStudioStore::setExportRangeText(const QString& value)
{
    if (exportRangeText_ == value)
        return;
    exportRangeText_ = value;
    Q_EMIT exportRangeTextChanged();
}

void PDFStudioStore::setExportFormat(const PDFImageExportFormat& value)
{
    if (exportFormat_ == value)
        return;
    exportFormat_ = value;
    Q_EMIT exportFormatChanged();
}

void PDFStudioStore::setExportDPI(const double& value)
{
    if (exportDPI_ == value)
        return;
    exportDPI_ = value;
    Q_EMIT exportDPIChanged();
}

void PDFStudioStore::setExportQuality(const double& value)
{
    if (exportQuality_ == value)
        return;
    exportQuality_ = value;
    Q_EMIT exportQualityChanged();
}

void PDFStudioStore::setExportErrorMessage(const std::optional<QString>& value)
{
    if (exportErrorMessage_ == value)
        return;
    exportErrorMessage_ = value;
    Q_EMIT exportErrorMessageChanged();
}

void PDFStudioStore::setPageSizePreset(const PDFPageSizePreset& value)
{
    if (pageSizePreset_ == value)
        return;
    pageSizePreset_ = value;
    Q_EMIT pageSizePresetChanged();
}

void PDFStudioStore::setMarginPt(const double& value)
{
    if (marginPt_ == value)
        return;
    marginPt_ = value;
    Q_EMIT marginPtChanged();
}

void PDFStudioStore::setIsUnlockMode(const bool& value)
{
    if (isUnlockMode_ == value)
        return;
    isUnlockMode_ = value;
    Q_EMIT isUnlockModeChanged();
}

void PDFStudioStore::setUserPassword(const QString& value)
{
    if (userPassword_ == value)
        return;
    userPassword_ = value;
    Q_EMIT userPasswordChanged();
}

void PDFStudioStore::setOwnerPassword(const QString& value)
{
    if (ownerPassword_ == value)
        return;
    ownerPassword_ = value;
    Q_EMIT ownerPasswordChanged();
}

void PDFStudioStore::setCurrentPDFPassword(const QString& value)
{
    if (currentPDFPassword_ == value)
        return;
    currentPDFPassword_ = value;
    Q_EMIT currentPDFPasswordChanged();
}

void PDFStudioStore::setUnlockPassword(const QString& value)
{
    if (unlockPassword_ == value)
        return;
    unlockPassword_ = value;
    Q_EMIT unlockPasswordChanged();
}

void PDFStudioStore::setAllowPrinting(const bool& value)
{
    if (allowPrinting_ == value)
        return;
    allowPrinting_ = value;
    Q_EMIT allowPrintingChanged();
}

void PDFStudioStore::setAllowCopying(const bool& value)
{
    if (allowCopying_ == value)
        return;
    allowCopying_ = value;
    Q_EMIT allowCopyingChanged();
}

void PDFStudioStore::setShowPasswords(const bool& value)
{
    if (showPasswords_ == value)
        return;
    showPasswords_ = value;
    Q_EMIT showPasswordsChanged();
}

void PDFStudioStore::setProtectMessage(const std::optional<QString>& value)
{
    if (protectMessage_ == value)
        return;
    protectMessage_ = value;
    Q_EMIT protectMessageChanged();
}

void PDFStudioStore::setStampOptions(const PDFStampOptions& value)
{
    if (stampOptions_ == value)
        return;
    stampOptions_ = value;
    Q_EMIT stampOptionsChanged();
}

void PDFStudioStore::setStampMessage(const std::optional<QString>& value)
{
    if (stampMessage_ == value)
        return;
    stampMessage_ = value;
    Q_EMIT stampMessageChanged();
}

void PDFStudioStore::setStampPreviewPageIndex(const qint64& value)
{
    if (stampPreviewPageIndex_ == value)
        return;
    stampPreviewPageIndex_ = value;
    Q_EMIT stampPreviewPageIndexChanged();
}

void PDFStudioStore::setStampBasePageImage(const QImage& value)
{
    if (stampBasePageImage_.cacheKey() == value.cacheKey())
        return;
    stampBasePageImage_ = value;
    Q_EMIT stampBasePageImageChanged();
}

void PDFStudioStore::setStampBasePageSizePt(const QSizeF& value)
{
    if (stampBasePageSizePt_ == value)
        return;
    stampBasePageSizePt_ = value;
    Q_EMIT stampBasePageSizePtChanged();
}

void PDFStudioStore::setStampLogoImage(const QImage& value)
{
    if (stampLogoImage_.cacheKey() == value.cacheKey())
        return;
    stampLogoImage_ = value;
    Q_EMIT stampLogoImageChanged();
}

void PDFStudioStore::setStampCompositeImage(const QImage& value)
{
    if (stampCompositeImage_.cacheKey() == value.cacheKey())
        return;
    stampCompositeImage_ = value;
    Q_EMIT stampCompositeImageChanged();
}

void PDFStudioStore::setStampPreviewFailed(const bool& value)
{
    if (stampPreviewFailed_ == value)
        return;
    stampPreviewFailed_ = value;
    Q_EMIT stampPreviewFailedChanged();
}

void PDFStudioStore::setOcrRangeText(const QString& value)
{
    if (ocrRangeText_ == value)
        return;
    ocrRangeText_ = value;
    Q_EMIT ocrRangeTextChanged();
}

void PDFStudioStore::setOcrMode(const PDFOCRMode& value)
{
    if (ocrMode_ == value)
        return;
    ocrMode_ = value;
    Q_EMIT ocrModeChanged();
}

void PDFStudioStore::setOcrLanguage(const PDFOCRLanguage& value)
{
    if (ocrLanguage_ == value)
        return;
    ocrLanguage_ = value;
    Q_EMIT ocrLanguageChanged();
}

void PDFStudioStore::setExtractedText(const QString& value)
{
    if (extractedText_ == value)
        return;
    extractedText_ = value;
    Q_EMIT extractedTextChanged();
}

void PDFStudioStore::setOcrTextChunks(const QStringList& value)
{
    if (ocrTextChunks_ == value)
        return;
    ocrTextChunks_ = value;
    Q_EMIT ocrTextChunksChanged();
}

void PDFStudioStore::setOcrStatsNote(const std::optional<QString>& value)
{
    if (ocrStatsNote_ == value)
        return;
    ocrStatsNote_ = value;
    Q_EMIT ocrStatsNoteChanged();
}

void PDFStudioStore::setOcrErrorMessage(const std::optional<QString>& value)
{
    if (ocrErrorMessage_ == value)
        return;
    ocrErrorMessage_ = value;
    Q_EMIT ocrErrorMessageChanged();
}

void PDFStudioStore::setIsRunningOCR(const bool& value)
{
    if (isRunningOCR_ == value)
        return;
    isRunningOCR_ = value;
    Q_EMIT isRunningOCRChanged();
}

void PDFStudioStore::setCopiedOCRFeedback(const bool& value)
{
    if (copiedOCRFeedback_ == value)
        return;
    copiedOCRFeedback_ = value;
    Q_EMIT copiedOCRFeedbackChanged();
}

void PDFStudioStore::setFileLoadError(const std::optional<QString>& value)
{
    if (fileLoadError_ == value)
        return;
    fileLoadError_ = value;
    Q_EMIT fileLoadErrorChanged();
}
