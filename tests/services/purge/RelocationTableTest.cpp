#include "platform/linux/RelocationTable.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RelocationTableTestFile {

namespace {

std::uintptr_t pageSize() { return std::uintptr_t(::sysconf(_SC_PAGESIZE)); }

// How many of the pages are mapped in this process (pagemap's "present" bit).
int residentPages(const RelocationTablePages& pages)
{
    QFile pagemap(QStringLiteral("/proc/self/pagemap"));
    if (!pagemap.open(QIODevice::ReadOnly) || !pagemap.seek(qint64(pages.first / pageSize()) * 8))
        return -1;
    const QByteArray entries = pagemap.read(qint64(pages.bytes / pageSize()) * 8);
    int present = 0;
    for (qsizetype i = 0; i + 8 <= entries.size(); i += 8) {
        quint64 entry = 0;
        std::memcpy(&entry, entries.constData() + i, 8);
        present += int(entry >> 63);
    }
    return present;
}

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

} // namespace RelocationTableTestFile
