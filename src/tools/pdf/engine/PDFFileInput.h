#pragma once

// The copier's input from a file the engine holds open: positional reads into
// a few blocks of its own, so the parser's many seeks and small reads cost no
// system calls, and nothing else reading the file moves its place.

#include <QtGlobal>

#include <qpdf/InputSource.hh>

#include <array>
#include <string>
#include <utility>
#include <vector>

class PDFFileInput final : public InputSource {
public:
    // fd stays open, and the caller's, while the input is in use; its size is
    // taken now. A failed read throws.
    PDFFileInput(int fd, std::string description);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const& getName() const override { return description_; }
    qpdf_offset_t tell() override { return position_; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position_ = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char) override;

private:
    // The bytes from the current position to the end of its block, read when
    // needed; none at the end of the file.
    std::pair<const char*, size_t> available();

    struct Block {
        std::vector<char> bytes;
        qpdf_offset_t start = -1;
        size_t length = 0;
        quint64 lastUse = 0;
    };
    // The block holding offset, read into the one used longest ago if none does.
    Block* blockAt(qpdf_offset_t offset);

    int fd_;
    std::string description_;
    qpdf_offset_t size_ = 0;
    qpdf_offset_t position_ = 0;
    // The parser goes back and forth between the cross-reference data and
    // the objects: a few blocks keep both.
    std::array<Block, 4> blocks_;
    quint64 uses_ = 0;
};
