#pragma once

#include "services/purge/PurgeLevel.h"
#include "tools/pdf/engine/PDFRecords.h"
#include "tools/pdf/store/PDFThumbnailLoader.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

class MemoryPurgeCenter;
struct JobContext;
struct OutputPolicy;

using PDFThumbnailMap = QMap<qint64, QImage>;

// One inspected input: the info is absent when the file reads as neither.
using PDFFileInfoResult = std::pair<QUrl, std::optional<PDFFileInfo>>;
// Each URL inspected in turn, in the given order. Any thread.
QList<PDFFileInfoResult> loadPDFFileInfos(const QList<QUrl>& urls);
QList<QUrl> pdfFileURLs(const QList<PDFFileInfo>& infos);
// text cut at its line feeds into groups of linesPerChunk lines (an ending
// line feed makes an empty last line); nothing for an empty text.
QStringList splitTextIntoChunks(const QString& text, qsizetype linesPerChunk);

// Everything the PDF Studio page shows and edits: the tab, the input lists,
// the open PDF with its pages and thumbnails, every workflow's settings, the
// stamp preview and the messages. One per process, on the GUI thread; nothing
// of it is saved.
class PDFStudioStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(PDFStudioTab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QList<PDFFileInfo> mergeItems READ mergeItems WRITE setMergeItems NOTIFY mergeItemsChanged)
    Q_PROPERTY(QList<QUrl> compressFiles READ compressFiles WRITE setCompressFiles NOTIFY compressFilesChanged)
    Q_PROPERTY(QList<PDFFileInfo> imageItems READ imageItems WRITE setImageItems NOTIFY imageItemsChanged)
    Q_PROPERTY(std::optional<PDFFileInfo> activePDF READ activePDF WRITE setActivePDF NOTIFY activePDFChanged)
    Q_PROPERTY(QList<PDFPageItem> pages READ pages WRITE setPages NOTIFY pagesChanged)
    Q_PROPERTY(PDFThumbnailMap thumbnails READ thumbnails WRITE setThumbnails NOTIFY thumbnailsChanged)
    Q_PROPERTY(bool isLoadingThumbnails READ isLoadingThumbnails WRITE setIsLoadingThumbnails NOTIFY isLoadingThumbnailsChanged)
    Q_PROPERTY(QString pageRangeText READ pageRangeText WRITE setPageRangeText NOTIFY pageRangeTextChanged)
    Q_PROPERTY(std::optional<QString> organizeMessage READ organizeMessage WRITE setOrganizeMessage NOTIFY organizeMessageChanged)
    Q_PROPERTY(PDFCompressionPreset compressionPreset READ compressionPreset WRITE setCompressionPreset NOTIFY compressionPresetChanged)
    Q_PROPERTY(QString exportRangeText READ exportRangeText WRITE setExportRangeText NOTIFY exportRangeTextChanged)
    Q_PROPERTY(PDFImageExportFormat exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(double exportDPI READ exportDPI WRITE setExportDPI NOTIFY exportDPIChanged)
    Q_PROPERTY(double exportQuality READ exportQuality WRITE setExportQuality NOTIFY exportQualityChanged)
    Q_PROPERTY(std::optional<QString> exportErrorMessage READ exportErrorMessage WRITE setExportErrorMessage NOTIFY exportErrorMessageChanged)
    Q_PROPERTY(PDFPageSizePreset pageSizePreset READ pageSizePreset WRITE setPageSizePreset NOTIFY pageSizePresetChanged)
    Q_PROPERTY(double marginPt READ marginPt WRITE setMarginPt NOTIFY marginPtChanged)
    Q_PROPERTY(bool isUnlockMode READ isUnlockMode WRITE setIsUnlockMode NOTIFY isUnlockModeChanged)
    Q_PROPERTY(QString userPassword READ userPassword WRITE setUserPassword NOTIFY userPasswordChanged)
    Q_PROPERTY(QString ownerPassword READ ownerPassword WRITE setOwnerPassword NOTIFY ownerPasswordChanged)
    Q_PROPERTY(QString currentPDFPassword READ currentPDFPassword WRITE setCurrentPDFPassword NOTIFY currentPDFPasswordChanged)
    Q_PROPERTY(QString unlockPassword READ unlockPassword WRITE setUnlockPassword NOTIFY unlockPasswordChanged)
    Q_PROPERTY(bool allowPrinting READ allowPrinting WRITE setAllowPrinting NOTIFY allowPrintingChanged)
    Q_PROPERTY(bool allowCopying READ allowCopying WRITE setAllowCopying NOTIFY allowCopyingChanged)
    Q_PROPERTY(bool showPasswords READ showPasswords WRITE setShowPasswords NOTIFY showPasswordsChanged)
    Q_PROPERTY(std::optional<QString> protectMessage READ protectMessage WRITE setProtectMessage NOTIFY protectMessageChanged)
    Q_PROPERTY(PDFStampOptions stampOptions READ stampOptions WRITE setStampOptions NOTIFY stampOptionsChanged)
    Q_PROPERTY(std::optional<QString> stampMessage READ stampMessage WRITE setStampMessage NOTIFY stampMessageChanged)
    Q_PROPERTY(qint64 stampPreviewPageIndex READ stampPreviewPageIndex WRITE setStampPreviewPageIndex NOTIFY stampPreviewPageIndexChanged)
    Q_PROPERTY(QImage stampBasePageImage READ stampBasePageImage WRITE setStampBasePageImage NOTIFY stampBasePageImageChanged)
    Q_PROPERTY(QSizeF stampBasePageSizePt READ stampBasePageSizePt WRITE setStampBasePageSizePt NOTIFY stampBasePageSizePtChanged)
    Q_PROPERTY(QImage stampLogoImage READ stampLogoImage WRITE setStampLogoImage NOTIFY stampLogoImageChanged)
    Q_PROPERTY(QImage stampCompositeImage READ stampCompositeImage WRITE setStampCompositeImage NOTIFY stampCompositeImageChanged)
    Q_PROPERTY(bool stampPreviewFailed READ stampPreviewFailed WRITE setStampPreviewFailed NOTIFY stampPreviewFailedChanged)
    Q_PROPERTY(QString ocrRangeText READ ocrRangeText WRITE setOcrRangeText NOTIFY ocrRangeTextChanged)
    Q_PROPERTY(PDFOCRMode ocrMode READ ocrMode WRITE setOcrMode NOTIFY ocrModeChanged)
    Q_PROPERTY(PDFOCRLanguage ocrLanguage READ ocrLanguage WRITE setOcrLanguage NOTIFY ocrLanguageChanged)
    Q_PROPERTY(QString extractedText READ extractedText WRITE setExtractedText NOTIFY extractedTextChanged)
    Q_PROPERTY(QStringList ocrTextChunks READ ocrTextChunks WRITE setOcrTextChunks NOTIFY ocrTextChunksChanged)
    Q_PROPERTY(std::optional<QString> ocrStatsNote READ ocrStatsNote WRITE setOcrStatsNote NOTIFY ocrStatsNoteChanged)
    Q_PROPERTY(std::optional<QString> ocrErrorMessage READ ocrErrorMessage WRITE setOcrErrorMessage NOTIFY ocrErrorMessageChanged)
    Q_PROPERTY(bool isRunningOCR READ isRunningOCR WRITE setIsRunningOCR NOTIFY isRunningOCRChanged)
    Q_PROPERTY(bool copiedOCRFeedback READ copiedOCRFeedback WRITE setCopiedOCRFeedback NOTIFY copiedOCRFeedbackChanged)
    Q_PROPERTY(std::optional<QString> fileLoadError READ fileLoadError WRITE setFileLoadError NOTIFY fileLoadErrorChanged)

public:
    // What the store asks of the application around it.
    struct Environment {
        std::function<std::optional<QString>()> visibleSelectedToolID;
        std::function<bool()> isMainWindowVisible;
        PDFThumbnailLoader::Opener thumbnailOpener;
    };

    static constexpr int maxCachedThumbnails = 72;
    static constexpr double thumbnailPixelSize = 180;
    static constexpr double stampPreviewPixelSize = 520;
    static constexpr int stampLogoPixelSize = 600;
    static constexpr int stampCompositeDelayMs = 35;
    static constexpr int initialThumbnailCount = 12;
    static constexpr int thumbnailWindowRadius = 6;
    static constexpr qsizetype ocrLinesPerChunk = 35;

    PDFStudioStore(MemoryPurgeCenter& purgeCenter, Environment environment, QObject* parent = nullptr);
    ~PDFStudioStore() override;
    // Created on first use and kept until the process ends.
    static PDFStudioStore& shared();

    const PDFStudioTab& tab() const { return tab_; }
    void setTab(const PDFStudioTab& value);
    const QList<PDFFileInfo>& mergeItems() const { return mergeItems_; }
    void setMergeItems(const QList<PDFFileInfo>& value);
    const QList<QUrl>& compressFiles() const { return compressFiles_; }
    void setCompressFiles(const QList<QUrl>& value);
    const QList<PDFFileInfo>& imageItems() const { return imageItems_; }
    void setImageItems(const QList<PDFFileInfo>& value);
    const std::optional<PDFFileInfo>& activePDF() const { return activePDF_; }
    void setActivePDF(const std::optional<PDFFileInfo>& value);
    const QList<PDFPageItem>& pages() const { return pages_; }
    void setPages(const QList<PDFPageItem>& value);
    const PDFThumbnailMap& thumbnails() const { return thumbnails_; }
    void setThumbnails(const PDFThumbnailMap& value);
    const bool& isLoadingThumbnails() const { return isLoadingThumbnails_; }
    void setIsLoadingThumbnails(const bool& value);
    const QString& pageRangeText() const { return pageRangeText_; }
    void setPageRangeText(const QString& value);
    const std::optional<QString>& organizeMessage() const { return organizeMessage_; }
    void setOrganizeMessage(const std::optional<QString>& value);
    const PDFCompressionPreset& compressionPreset() const { return compressionPreset_; }
    void setCompressionPreset(const PDFCompressionPreset& value);
    const QString& exportRangeText() const { return exportRangeText_; }
    void setExportRangeText(const QString& value);
    const PDFImageExportFormat& exportFormat() const { return exportFormat_; }
    void setExportFormat(const PDFImageExportFormat& value);
    const double& exportDPI() const { return exportDPI_; }
    void setExportDPI(const double& value);
    const double& exportQuality() const { return exportQuality_; }
    void setExportQuality(const double& value);
    const std::optional<QString>& exportErrorMessage() const { return exportErrorMessage_; }
    void setExportErrorMessage(const std::optional<QString>& value);
    const PDFPageSizePreset& pageSizePreset() const { return pageSizePreset_; }
    void setPageSizePreset(const PDFPageSizePreset& value);
    const double& marginPt() const { return marginPt_; }
    void setMarginPt(const double& value);
    const bool& isUnlockMode() const { return isUnlockMode_; }
    void setIsUnlockMode(const bool& value);
    const QString& userPassword() const { return userPassword_; }
    void setUserPassword(const QString& value);
    const QString& ownerPassword() const { return ownerPassword_; }
    void setOwnerPassword(const QString& value);
    const QString& currentPDFPassword() const { return currentPDFPassword_; }
    void setCurrentPDFPassword(const QString& value);
    const QString& unlockPassword() const { return unlockPassword_; }
    void setUnlockPassword(const QString& value);
    const bool& allowPrinting() const { return allowPrinting_; }
    void setAllowPrinting(const bool& value);
    const bool& allowCopying() const { return allowCopying_; }
    void setAllowCopying(const bool& value);
    const bool& showPasswords() const { return showPasswords_; }
    void setShowPasswords(const bool& value);
    const std::optional<QString>& protectMessage() const { return protectMessage_; }
    void setProtectMessage(const std::optional<QString>& value);
    const PDFStampOptions& stampOptions() const { return stampOptions_; }
    void setStampOptions(const PDFStampOptions& value);
    const std::optional<QString>& stampMessage() const { return stampMessage_; }
    void setStampMessage(const std::optional<QString>& value);
    const qint64& stampPreviewPageIndex() const { return stampPreviewPageIndex_; }
    void setStampPreviewPageIndex(const qint64& value);
    const QImage& stampBasePageImage() const { return stampBasePageImage_; }
    void setStampBasePageImage(const QImage& value);
    const QSizeF& stampBasePageSizePt() const { return stampBasePageSizePt_; }
    void setStampBasePageSizePt(const QSizeF& value);
    const QImage& stampLogoImage() const { return stampLogoImage_; }
    void setStampLogoImage(const QImage& value);
    const QImage& stampCompositeImage() const { return stampCompositeImage_; }
    void setStampCompositeImage(const QImage& value);
    const bool& stampPreviewFailed() const { return stampPreviewFailed_; }
    void setStampPreviewFailed(const bool& value);
    const QString& ocrRangeText() const { return ocrRangeText_; }
    void setOcrRangeText(const QString& value);
    const PDFOCRMode& ocrMode() const { return ocrMode_; }
    void setOcrMode(const PDFOCRMode& value);
    const PDFOCRLanguage& ocrLanguage() const { return ocrLanguage_; }
    void setOcrLanguage(const PDFOCRLanguage& value);
    const QString& extractedText() const { return extractedText_; }
    void setExtractedText(const QString& value);
    const QStringList& ocrTextChunks() const { return ocrTextChunks_; }
    void setOcrTextChunks(const QStringList& value);
    const std::optional<QString>& ocrStatsNote() const { return ocrStatsNote_; }
    void setOcrStatsNote(const std::optional<QString>& value);
    const std::optional<QString>& ocrErrorMessage() const { return ocrErrorMessage_; }
    void setOcrErrorMessage(const std::optional<QString>& value);
    const bool& isRunningOCR() const { return isRunningOCR_; }
    void setIsRunningOCR(const bool& value);
    const bool& copiedOCRFeedback() const { return copiedOCRFeedback_; }
    void setCopiedOCRFeedback(const bool& value);
    const std::optional<QString>& fileLoadError() const { return fileLoadError_; }
    void setFileLoadError(const std::optional<QString>& value);

    // Caches
    void cancelThumbnailWork();
    void resetThumbnailCache();
    void resetStampPreview();
    bool isThumbnailInFlight(qint64 key) const { return inFlightThumbnailTasks_.contains(key); }
    const QList<qint64>& thumbnailLRUOrder() const { return thumbnailLRUOrder_; }
    const std::optional<QUrl>& thumbnailsLoadedForURL() const { return thumbnailsLoadedForURL_; }
    PDFThumbnailLoader& thumbnailLoader() { return thumbnailLoader_; }

    // Thumbnails
    void loadThumbnailsIfNeeded();
    void requestThumbnail(qint64 key, const QUrl& url);
    void ensureThumbnails(qint64 key, qint64 position);
    void storeThumbnail(const QImage& image, qint64 key);
    void touchThumbnail(qint64 key);

    // Stamp preview
    void prepareStampPreview();
    void refreshStampPreview(const PDFFileInfo& file, qint64 pageIndex);
    void recompositeStampPreview();
    void reloadStampLogo(const std::optional<QUrl>& url);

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

    // File lists and the page list
    void addFiles(const QList<QUrl>& urls);
    void addCompressFiles(const QList<QUrl>& urls);
    void addImageFiles(const QList<QUrl>& urls);
    void selectPageRange();
    void rotateSelectedPages();
    void deleteSelectedPages();
    void resetPageOrder();

    // Text extraction: the text of the range's pages of file, shown in the
    // store's fields once read; a new run, another file and the purge stop it.
    void runTextExtraction(const PDFFileInfo& file, const OutputPolicy& outputPolicy);

Q_SIGNALS:
    void tabChanged();
    void mergeItemsChanged();
    void compressFilesChanged();
    void imageItemsChanged();
    void activePDFChanged();
    void pagesChanged();
    void thumbnailsChanged();
    void isLoadingThumbnailsChanged();
    void pageRangeTextChanged();
    void organizeMessageChanged();
    void compressionPresetChanged();
    void exportRangeTextChanged();
    void exportFormatChanged();
    void exportDPIChanged();
    void exportQualityChanged();
    void exportErrorMessageChanged();
    void pageSizePresetChanged();
    void marginPtChanged();
    void isUnlockModeChanged();
    void userPasswordChanged();
    void ownerPasswordChanged();
    void currentPDFPasswordChanged();
    void unlockPasswordChanged();
    void allowPrintingChanged();
    void allowCopyingChanged();
    void showPasswordsChanged();
    void protectMessageChanged();
    void stampOptionsChanged();
    void stampMessageChanged();
    void stampPreviewPageIndexChanged();
    void stampBasePageImageChanged();
    void stampBasePageSizePtChanged();
    void stampLogoImageChanged();
    void stampCompositeImageChanged();
    void stampPreviewFailedChanged();
    void ocrRangeTextChanged();
    void ocrModeChanged();
    void ocrLanguageChanged();
    void extractedTextChanged();
    void ocrTextChunksChanged();
    void ocrStatsNoteChanged();
    void ocrErrorMessageChanged();
    void isRunningOCRChanged();
    void copiedOCRFeedbackChanged();
    void fileLoadErrorChanged();
    // An inspection started by the lists or the hand-over has been applied (or dropped).
    void fileInspectionFinished();

private:
    struct Task {
        CancelToken token;
        // The same wish, for work that takes a job's context.
        mutable std::stop_source stop;
        void cancel() const
        {
            if (token)
                token->store(true);
            stop.request_stop();
        }
    };
    static Task newTask()
    {
        Task task;
        task.token = makeCancelToken();
        return task;
    }
    static void cancel(std::optional<Task>& task);

    static QString cannotOpenMessage(const QUrl& url);
    static QString emptyPDFMessage();
    void resetPerFileState();
    void refreshTab();
    void applyHandedOverFiles(const QList<PDFFileInfoResult>& results, const std::optional<QString>& tabRaw);
    void renderThumbnail(qint64 key, const QUrl& url, const Task& task);
    void setLoadingFromTable();
    void loadStampPreviewPage(const QUrl& url, qint64 pageIndex, const Task& task);
    void renderStampPreviewImage(const Task& task);
    void loadStampLogoImage(const QUrl& url, const Task& task);
    void inspect(const QList<QUrl>& urls, std::function<void(const QList<PDFFileInfoResult>&)> apply);
    QList<PDFPageItem> freshPages(qint64 pageCount) const;
    void performTextExtraction(const QUrl& url, const QList<qint64>& pages, PDFOCRMode mode, PDFOCRLanguage language,
                               const JobContext& context, const Task& task);

    Environment environment_;
    PDFThumbnailLoader thumbnailLoader_;

    PDFStudioTab tab_{PDFStudioTab::merge};
    QList<PDFFileInfo> mergeItems_{};
    QList<QUrl> compressFiles_{};
    QList<PDFFileInfo> imageItems_{};
    std::optional<PDFFileInfo> activePDF_{};
    QList<PDFPageItem> pages_{};
    PDFThumbnailMap thumbnails_{};
    bool isLoadingThumbnails_{false};
    QString pageRangeText_{};
    std::optional<QString> organizeMessage_{};
    PDFCompressionPreset compressionPreset_{PDFCompressionPreset::balanced};
    QString exportRangeText_{};
    PDFImageExportFormat exportFormat_{PDFImageExportFormat::png};
    double exportDPI_{200};
    double exportQuality_{0.88};
    std::optional<QString> exportErrorMessage_{};
    PDFPageSizePreset pageSizePreset_{PDFPageSizePreset::a4};
    double marginPt_{24};
    bool isUnlockMode_{false};
    QString userPassword_{};
    QString ownerPassword_{};
    QString currentPDFPassword_{};
    QString unlockPassword_{};
    bool allowPrinting_{true};
    bool allowCopying_{true};
    bool showPasswords_{false};
    std::optional<QString> protectMessage_{};
    PDFStampOptions stampOptions_{};
    std::optional<QString> stampMessage_{};
    qint64 stampPreviewPageIndex_{0};
    QImage stampBasePageImage_{};
    QSizeF stampBasePageSizePt_{0, 0};
    QImage stampLogoImage_{};
    QImage stampCompositeImage_{};
    bool stampPreviewFailed_{false};
    QString ocrRangeText_{};
    PDFOCRMode ocrMode_{PDFOCRMode::smartAuto};
    PDFOCRLanguage ocrLanguage_{PDFOCRLanguage::vietnameseAndEnglish};
    QString extractedText_{};
    QStringList ocrTextChunks_{};
    std::optional<QString> ocrStatsNote_{};
    std::optional<QString> ocrErrorMessage_{};
    bool isRunningOCR_{false};
    bool copiedOCRFeedback_{false};
    std::optional<QString> fileLoadError_{};

    QList<qint64> thumbnailLRUOrder_;
    QHash<qint64, Task> inFlightThumbnailTasks_;
    std::optional<Task> thumbnailTask_;
    std::optional<QUrl> thumbnailsLoadedForURL_;
    std::optional<Task> activationLoadTask_;
    std::optional<Task> stampPreviewTask_;
    std::optional<QString> stampLoadedKey_;
    std::optional<Task> stampLogoTask_;
    std::optional<Task> stampCompositeTask_;
    std::optional<Task> ocrTask_;
    std::optional<QUuid> lastHandledRevision_;
};
