#include "tools/pdf/engine/PDFDocumentPrivate.h"

#include <QFile>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// Where the writer's bytes go: every short or failed write is an error, so a
// full disk never leaves a file that looks finished. The writer hands over a
// token at a time; they go to the file in large blocks.
class FileSink final : public Pipeline {
public:
    explicit FileSink(int fd) : Pipeline("output file", nullptr), fd_(fd) { buffer_.reserve(capacity); }
    void write(unsigned char const* data, size_t length) override
    {
        if (buffer_.size() + length > capacity)
            flush();
        if (length >= capacity) {
            writeAll(data, length);
            return;
        }
        buffer_.insert(buffer_.end(), data, data + length);
    }
    void finish() override { flush(); }
    void flush()
    {
        writeAll(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr size_t capacity = 64 * 1024;

    void writeAll(unsigned char const* data, size_t length)
    {
        while (length > 0) {
            const ssize_t done = ::write(fd_, data, length);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                throw std::runtime_error("write failed");
            data += done;
            length -= size_t(done);
        }
    }

    int fd_;
    std::vector<unsigned char> buffer_;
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

bool writeQPDF(QPDF& pdf, const QString& path, const std::function<void(QPDFWriter&)>& configure,
               const std::function<bool(double)>& progress)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool written = false;
    try {
        FileSink sink(fd);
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
        written = true;
    } catch (const std::exception&) {
        written = false;
    }
    if (::close(fd) != 0)
        written = false;
    return written;
}
