#include "platform/linux/ProgramPages.h"
#include "platform/linux/RelocationTable.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RelocationTableTestFile {

namespace {

std::uintptr_t pageSize() { return std::uintptr_t(::sysconf(_SC_PAGESIZE)); }

// How many of the pages are mapped in this process (pagemap's "present" bit).
// Read with the system calls alone: Qt's code would map pages of its own library.
int residentPages(std::uintptr_t first, std::size_t bytes)
{
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (pagemap < 0)
        return -1;
    const std::size_t count = bytes / pageSize();
    std::vector<quint64> entries(count);
    const ssize_t read = ::pread(pagemap, entries.data(), count * 8, off_t(first / pageSize() * 8));
    ::close(pagemap);
    if (read != ssize_t(count * 8))
        return -1;
    int present = 0;
    for (const quint64 entry : entries)
        present += int(entry >> 63);
    return present;
}

int residentPages(const RelocationTablePages& pages) { return residentPages(pages.first, pages.bytes); }

// Constant data of the program's own file, far more pages than the kernel maps
// around one fault: what the test reads of it after the release comes back alone.
struct alignas(4096) ConstantBlock {
    unsigned char bytes[256 * 1024];
};
constexpr ConstantBlock makeBlock()
{
    ConstantBlock block{};
    for (std::size_t i = 0; i < sizeof block.bytes; i += 64)
        block.bytes[i] = static_cast<unsigned char>(i / 64 * 131 + 7);
    return block;
}
const ConstantBlock constantBlock = makeBlock();

// The file behind the mapping that holds address, from /proc/self/maps.
QString mappedFile(std::uintptr_t address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        if (range.size() != 2 || fields.size() < 6)
            continue;
        if (address >= range[0].toULongLong(nullptr, 16) && address < range[1].toULongLong(nullptr, 16))
            return QString::fromLocal8Bit(fields[5]);
    }
    return {};
}

} // namespace

// The test program is itself a position-independent program with a table, read
// by the loader at start. Released, its pages leave the process, and what a
// later read finds is still the file's content.
TEST(RelocationTable, ReleasedPagesLeaveTheProcessAndReadBackUnchanged)
{
    const RelocationTablePages pages = relocationTablePages();
    ASSERT_GT(pages.bytes, 0u);
    EXPECT_EQ(pages.first % pageSize(), 0u);
    EXPECT_EQ(pages.bytes % pageSize(), 0u);
    EXPECT_EQ(QFileInfo(mappedFile(pages.first)).canonicalFilePath(),
              QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    EXPECT_EQ(mappedFile(pages.first + pages.bytes - 1), mappedFile(pages.first));

    const auto* table = reinterpret_cast<const char*>(pages.first);
    ASSERT_EQ(residentPages(pages), int(pages.bytes / pageSize())) << "the loader has read every page";
    const QByteArray before(table, qsizetype(pages.bytes));

    EXPECT_EQ(releaseRelocationTable(), pages.bytes);
    EXPECT_EQ(residentPages(pages), 0);
    EXPECT_EQ(QByteArray(table, qsizetype(pages.bytes)), before);
}

// The program's read-only segments hold its code and constants. Released, their
// pages leave the process; the code that runs again, and the constants read
// again, come back with the file's content.
TEST(ProgramPages, ReleasedCodeAndConstantsLeaveTheProcessAndComeBackUnchanged)
{
    const ProgramReadOnlySegments found = programReadOnlySegments();
    ASSERT_GE(found.count, 2) << "constants and code";
    const auto inside = [&](const void* address) {
        const auto value = reinterpret_cast<std::uintptr_t>(address);
        for (int i = 0; i < found.count; ++i) {
            if (value >= found.segments[i].first && value < found.segments[i].first + found.segments[i].bytes)
                return true;
        }
        return false;
    };
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    for (int i = 0; i < found.count; ++i) {
        EXPECT_EQ(found.segments[i].first % pageSize(), 0u);
        EXPECT_EQ(found.segments[i].bytes % pageSize(), 0u);
        EXPECT_EQ(QFileInfo(mappedFile(found.segments[i].first)).canonicalFilePath(), program);
    }
    EXPECT_TRUE(inside(reinterpret_cast<const void*>(&releaseProgramPages)));
    ASSERT_TRUE(inside(&constantBlock));

    const auto first = reinterpret_cast<std::uintptr_t>(&constantBlock);
    const int pages = int(sizeof constantBlock / pageSize());
    const QByteArray before(reinterpret_cast<const char*>(constantBlock.bytes), qsizetype(sizeof constantBlock));
    ASSERT_EQ(residentPages(first, sizeof constantBlock), pages) << "every page was just read";

    std::size_t expected = 0;
    for (int i = 0; i < found.count; ++i)
        expected += found.segments[i].bytes;
    EXPECT_GE(releaseProgramPages(), expected) << "the libraries' pages go too";
    EXPECT_LT(residentPages(first, sizeof constantBlock), pages / 2);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(constantBlock.bytes), qsizetype(sizeof constantBlock)), before);
    // Code runs again after its pages went.
    EXPECT_EQ(programReadOnlySegments().count, found.count);
}

// The libraries' code and constants leave the process the same way and come
// back as the files hold them. A page the process changed is its own copy: it
// stays, and so does what was written there.
TEST(ProgramPages, ReleasedLibraryPagesLeaveTheProcessAndWrittenPagesStay)
{
    // Called through a pointer the compiler cannot see through: it takes qVersion
    // for a pure function and would call it once.
    const char* (*volatile versionOf)() = &qVersion;
    const char* version = versionOf(); // a constant of Qt's library
    const std::uintptr_t versionPage = reinterpret_cast<std::uintptr_t>(version) & ~(pageSize() - 1);
    const auto code = reinterpret_cast<std::uintptr_t>(versionOf) & ~(pageSize() - 1);
    ASSERT_TRUE(mappedFile(code).contains(QStringLiteral("libQt6Core"))) << qPrintable(mappedFile(code));
    ASSERT_EQ(mappedFile(versionPage), mappedFile(code));
    const QByteArray versionText(version);

    // Another library's constant page, made the process's own and changed.
    const auto* zlibText = zlibVersion();
    const std::uintptr_t zlibPage = reinterpret_cast<std::uintptr_t>(zlibText) & ~(pageSize() - 1);
    ASSERT_TRUE(mappedFile(zlibPage).contains(QStringLiteral("libz"))) << qPrintable(mappedFile(zlibPage));
    auto* writable = const_cast<char*>(zlibText);
    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(zlibPage), pageSize(), PROT_READ | PROT_WRITE), 0);
    const char original = writable[0];
    writable[0] = 'X';
    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(zlibPage), pageSize(), PROT_READ), 0);

    ASSERT_EQ(residentPages(code, pageSize()), 1);
    EXPECT_GT(releaseProgramPages(), 0u);
    EXPECT_EQ(residentPages(versionPage, pageSize()), 0) << "Qt's constants left";
    EXPECT_EQ(residentPages(zlibPage, pageSize()), 1) << "the written page stayed";
    EXPECT_EQ(zlibText[0], 'X');
    // The code runs again, and its constants read back unchanged.
    EXPECT_EQ(QByteArray(versionOf()), versionText);
    EXPECT_EQ(residentPages(code, pageSize()), 1);

    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(zlibPage), pageSize(), PROT_READ | PROT_WRITE), 0);
    writable[0] = original;
    ASSERT_EQ(::mprotect(reinterpret_cast<void*>(zlibPage), pageSize(), PROT_READ), 0);
}

// Files read through a map (the fonts, the caches) leave the process too and
// read back as the file holds them; a map the process wrote to keeps its copy.
TEST(ProgramPages, ReleasedDataFileMapsLeaveTheProcessAndWrittenMapsStay)
{
    constexpr int pages = 32;
    // A named file: a nameless temporary one shows in the map as deleted, which is left alone.
    const QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("data")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray content(qsizetype(pages * pageSize()), Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char(i * 7 % 251);
    ASSERT_EQ(file.write(content), content.size());
    ASSERT_TRUE(file.flush());
    // Written back first: reclaim passes over a page that is dirty or being written.
    ASSERT_EQ(::fdatasync(file.handle()), 0);
    const auto mapped = [&](int protection) {
        return static_cast<char*>(::mmap(nullptr, content.size(), protection, MAP_PRIVATE, file.handle(), 0));
    };
    char* clean = mapped(PROT_READ);
    char* written = mapped(PROT_READ | PROT_WRITE);
    ASSERT_NE(clean, MAP_FAILED);
    ASSERT_NE(written, MAP_FAILED);
    written[0] = 'X';
    ASSERT_EQ(::mprotect(written, content.size(), PROT_READ), 0);
    ASSERT_EQ(QByteArray(clean, content.size()), content) << "every page was just read";
    const auto first = reinterpret_cast<std::uintptr_t>(clean);
    ASSERT_EQ(residentPages(first, content.size()), pages);

    EXPECT_GT(releaseProgramPages(), 0u);
    EXPECT_LT(residentPages(first, content.size()), pages / 2);
    EXPECT_EQ(residentPages(reinterpret_cast<std::uintptr_t>(written), pageSize()), 1) << "the written page stayed";
    EXPECT_EQ(written[0], 'X');
    EXPECT_EQ(QByteArray(clean, content.size()), content);
    ::munmap(clean, content.size());
    ::munmap(written, content.size());
}

} // namespace RelocationTableTestFile
