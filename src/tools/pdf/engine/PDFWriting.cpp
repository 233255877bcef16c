#include "tools/pdf/engine/PDFDocumentPrivate.h"

#include <QFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// Where the writer's bytes go: every short or failed write is an error, so a
// full disk never leaves a file that looks finished. The writer hands over a
// token at a time; they go to the file in large blocks. The first failure is
// kept and ends the write; qpdf finishes its pipelines while that unwinds, so
// finish() never throws, and nothing more is written once a write failed.
class FileSink final : public Pipeline {
public:
    struct Failed final : std::exception {};

    explicit FileSink(int fd) : Pipeline("output file", nullptr), fd_(fd) { buffer_.reserve(capacity); }
    void write(unsigned char const* data, size_t length) override
    {
        if (error_ == 0 && buffer_.size() + length > capacity)
            flush();
        if (error_ == 0 && length >= capacity)
            writeAll(data, length);
        else if (error_ == 0)
            buffer_.insert(buffer_.end(), data, data + length);
        // A pipeline above finishing during the unwinding still writes: it must not throw then.
        if (error_ != 0 && std::uncaught_exceptions() == 0)
            throw Failed();
    }
    void finish() override { flush(); }
    void flush() noexcept
    {
        if (error_ == 0)
            writeAll(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    // The first write's errno, 0 while every write went through.
    int error() const { return error_; }

private:
    static constexpr size_t capacity = 64 * 1024;

    void writeAll(unsigned char const* data, size_t length) noexcept
    {
        while (length > 0) {
            const ssize_t done = ::write(fd_, data, length);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0) {
                // A write of nothing is a full disk that gave no number.
                error_ = done < 0 ? errno : ENOSPC;
                buffer_.clear();
                return;
            }
            data += done;
            length -= size_t(done);
        }
    }

    int fd_;
    std::vector<unsigned char> buffer_;
    int error_ = 0;
};

struct WriteStopped final : std::exception {};

} // namespace

qint64 pageRotation(QPDFObjectHandle page)
{
    QPDFObjectHandle rotate = page.getKey("/Rotate");
    if (!rotate.isNumber())
        return 0;
    return normalizedRotation(qint64(std::llround(rotate.getNumericValue() / 90.0)) * 90);
}

QSizeF pageDisplaySize(QPDFObjectHandle page)
{
    QPDFPageObjectHelper helper(page);
    const QPDFObjectHandle::Rectangle box = helper.getCropBox(false, false).getArrayAsRectangle();
    const double width = std::max(std::abs(box.urx - box.llx), 1.0);
    const double height = std::max(std::abs(box.ury - box.lly), 1.0);
    const qint64 rotation = pageRotation(page);
    if (rotation == 90 || rotation == 270)
        return {height, width};
    return {width, height};
}

PDFWriteResult writeQPDF(QPDF& pdf, const QString& path, const std::function<void(QPDFWriter&)>& configure,
                         const std::function<bool(double)>& progress)
{
    // Emptied only when it holds something: ext4 writes a file truncated on
    // open out to the disk as it is closed (its guard for files rewritten in
    // place), which would cost each new, empty output a disk write.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::unexpected(PDFWriteFailure{errno});
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_size > 0 && ::ftruncate(fd, 0) != 0)) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(PDFWriteFailure{error});
    }
    PDFWriteFailure failure;
    bool written = false;
    FileSink sink(fd);
    try {
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&sink);
        if (configure)
            configure(writer);
        if (progress) {
            if (!progress(0))
                throw WriteStopped();
            // The writer's percentages passed on; a refusal ends the write where it is.
            writer.registerProgressReporter(
                std::make_shared<QPDFWriter::FunctionProgressReporter>([&progress](int percent) {
                    if (!progress(std::clamp(percent, 0, 100) / 100.0))
                        throw WriteStopped();
                }));
        }
        writer.write();
        // Whatever the writer left in the block, before the file counts as written.
        sink.flush();
        written = sink.error() == 0;
    } catch (const std::exception&) {
        written = false;
    }
    failure.systemError = sink.error();
    // Not synced: the file is an output of its own, placed under a name no file
    // had, so a crash can cost only this output and never bytes the user had,
    // and a full disk has failed a write above. A sync a file would cost more
    // than copying its pages (a split writes one file a page).
    if (::close(fd) != 0 && written) {
        written = false;
        failure.systemError = errno;
    }
    if (!written)
        return std::unexpected(failure);
    return {};
}
