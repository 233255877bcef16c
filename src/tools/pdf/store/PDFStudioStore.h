#pragma once

#include "services/purge/PurgeLevel.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/store/PDFFileInspection.h"
#include "tools/pdf/store/PDFImagesToPDFSettings.h"
#include "tools/pdf/store/PDFInputFiles.h"
#include "tools/pdf/store/PDFProtectSettings.h"
#include "tools/pdf/store/PDFStampPreviewer.h"
#include "tools/pdf/store/PDFStoreTask.h"
#include "tools/pdf/store/PDFTextExtraction.h"
#include "tools/pdf/store/PDFThumbnailCache.h"
#include "tools/pdf/store/PDFThumbnailLoader.h"
#include "tools/pdf/store/PDFToImagesSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class MemoryPurgeCenter;

// Everything the PDF Studio page shows and edits: the tab, the open PDF with
// its pages, and the pieces of the tabs (the queued files, the thumbnails,
// each workflow's settings, the stamp preview, the text) that it wires to
// the open file and the purge. One per process, on the GUI thread; nothing
// of it is saved.
class PDFStudioStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(PDFStudioTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(std::optional<PDFFileInfo> activePDF READ activePDF WRITE setActivePDF NOTIFY activePDFChanged)
    Q_PROPERTY(QList<PDFPageItem> pages READ pages WRITE setPages NOTIFY pagesChanged)
    Q_PROPERTY(QString pageRangeText READ pageRangeText WRITE setPageRangeText NOTIFY pageRangeTextChanged)
    Q_PROPERTY(std::optional<QString> organizeMessage READ organizeMessage WRITE setOrganizeMessage NOTIFY organizeMessageChanged)
    Q_PROPERTY(PDFCompressionPreset compressionPreset READ compressionPreset WRITE setCompressionPreset NOTIFY compressionPresetChanged)

public:
    // What the store asks of the application around it.
    struct Environment {
        std::function<std::optional<QString>()> visibleSelectedToolID;
        std::function<bool()> isMainWindowVisible;
        PDFThumbnailLoader::Opener thumbnailOpener;
    };

    PDFStudioStore(MemoryPurgeCenter& purgeCenter, Environment environment, QObject* parent = nullptr);
    ~PDFStudioStore() override;
    // Created on first use and kept until the process ends.
    static PDFStudioStore& shared();

    PDFInputFiles& inputs() { return inputs_; }
    PDFThumbnailCache& thumbnailCache() { return thumbnailCache_; }
    PDFStampPreviewer& stampPreview() { return stampPreview_; }
    PDFTextExtraction& textExtraction() { return textExtraction_; }
    PDFProtectSettings& protection() { return protection_; }
    PDFToImagesSettings& toImages() { return toImages_; }
    PDFImagesToPDFSettings& imagesToPDF() { return imagesToPDF_; }

    const PDFStudioTab& tab() const { return tab_; }
    void setTab(const PDFStudioTab& value);
    const std::optional<PDFFileInfo>& activePDF() const { return activePDF_; }
    void setActivePDF(const std::optional<PDFFileInfo>& value);
    const QList<PDFPageItem>& pages() const { return pages_; }
    void setPages(const QList<PDFPageItem>& value);
    const QString& pageRangeText() const { return pageRangeText_; }
    void setPageRangeText(const QString& value);
    const std::optional<QString>& organizeMessage() const { return organizeMessage_; }
    void setOrganizeMessage(const std::optional<QString>& value);
    const PDFCompressionPreset& compressionPreset() const { return compressionPreset_; }
    void setCompressionPreset(const PDFCompressionPreset& value);

    // Thumbnails of the open file's pages while the Organize tab shows them.
    void loadThumbnailsIfNeeded();
    void ensureThumbnails(qint64 key, qint64 position);

    // Tabs, the open file, the hand-over and the purge
    void selectTab(PDFStudioTab tab);
    void consumeHandedOverFiles(const QList<QUrl>& files, const std::optional<QString>& tabRaw,
                                const std::optional<QUuid>& revision);
    void loadSingleFile(const QUrl& url);
    void reloadFileInfo(const QList<QUrl>& urls);
    void activate(const PDFFileInfo& file, bool keepingError);
    void clearActivePDF(bool keepingError);
    void handleMemoryPurge(const PurgeLevel& level);
    void releaseMemory(bool includingOCR);

    // The page list
    void selectPageRange();
    void rotateSelectedPages();
    void deleteSelectedPages();
    void resetPageOrder();

Q_SIGNALS:
    void tabChanged();
    void activePDFChanged();
    void pagesChanged();
    void pageRangeTextChanged();
    void organizeMessageChanged();
    void compressionPresetChanged();
    // An inspection started by the lists or the hand-over has been applied (or dropped).
    void fileInspectionFinished();

private:
    void resetPerFileState();
    void refreshTab();
    void applyHandedOverFiles(const QList<PDFFileInfoResult>& results, const std::optional<QString>& tabRaw);
    QList<PDFPageItem> freshPages(qint64 pageCount) const;

    Environment environment_;
    PDFInputFiles inputs_;
    PDFThumbnailCache thumbnailCache_;
    PDFStampPreviewer stampPreview_;
    PDFTextExtraction textExtraction_;
    PDFProtectSettings protection_;
    PDFToImagesSettings toImages_;
    PDFImagesToPDFSettings imagesToPDF_;

    PDFStudioTab tab_{PDFStudioTab::merge};
    std::optional<PDFFileInfo> activePDF_{};
    QList<PDFPageItem> pages_{};
    QString pageRangeText_{};
    std::optional<QString> organizeMessage_{};
    PDFCompressionPreset compressionPreset_{PDFCompressionPreset::balanced};

    std::optional<PDFStoreTask> activationLoadTask_;
    std::optional<QUuid> lastHandledRevision_;
};
