#pragma once

#include <QString>

#include <optional>

// A scratch file of the engine's own in the private folder:
// "<prefix>-<UPPER-CASE UUID>.<extension>", made exclusively with mode 0600 and
// removed when the holder goes away, on every way out. Files meant for the
// user are written through JobContext::makeOutput instead.
class PDFScratchFile {
public:
    static std::optional<PDFScratchFile> create(const QString& prefix, const QString& extension);

    PDFScratchFile(PDFScratchFile&& other) noexcept;
    PDFScratchFile& operator=(PDFScratchFile&& other) noexcept;
    PDFScratchFile(const PDFScratchFile&) = delete;
    PDFScratchFile& operator=(const PDFScratchFile&) = delete;
    ~PDFScratchFile();

    const QString& path() const { return path_; }
    // Removes the file now; failures (a file already gone) are ignored.
    void remove();

private:
    explicit PDFScratchFile(QString path) : path_(std::move(path)) {}
    QString path_;
};
