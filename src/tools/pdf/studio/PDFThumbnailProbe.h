#pragma once

#include <QObject>
#include <QString>

class PDFStudioStore;

// For the organise benchmark only (BRIMORA_PDF_THUMBNAIL_PROBE names the
// file): appends "N MS" each time the thumbnails of the first N pages of the
// open PDF are all ready for the grid, MS the wall clock in milliseconds since
// the epoch, until N reaches 12, so a script outside the process can time them.
class PDFThumbnailProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int pagesWatched = 12;

    PDFThumbnailProbe(PDFStudioStore& store, QString path, QObject* parent = nullptr);

    // Installs a probe on the store when the environment names a file.
    static void installFromEnvironment(PDFStudioStore& store, QObject* parent);

private:
    void check();

    PDFStudioStore& store_;
    QString path_;
    int reported_ = 0;
};
