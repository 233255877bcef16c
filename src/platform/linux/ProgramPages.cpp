#include "platform/linux/ProgramPages.h"

#include <QFile>

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The whole pages of the object's read-only segments, in address order. Their
// bytes come from the file alone: the loader writes only to writable segments.
template <typename Each>
void forEachReadOnlySegment(const dl_phdr_info* info, Each&& each)
{
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W))
            continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t end = (start + header.p_filesz) & ~(page - 1);
        if (end > first)
            each(ProgramPages{first, std::size_t(end - first)});
    }
}

int readProgramSegments(dl_phdr_info* info, size_t, void* out)
{
    // The first object listed is the program itself.
    auto& found = *static_cast<ProgramReadOnlySegments*>(out);
    forEachReadOnlySegment(info, [&found](const ProgramPages& pages) {
        if (found.count < 4)
            found.segments[found.count++] = pages;
    });
    return 1;
}

bool traced()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return true;
}

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

struct FileMappings {
    // Mappings holding private copies of their pages.
    std::vector<Range> written;
    // Read-only mappings of files, none of their pages copied: the
    // program's and libraries' segments, and data files read through a map
    // (fonts, caches, models).
    std::vector<Range> clean;
};

FileMappings fileMappings()
{
    FileMappings found;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return found;
    Range current{0, 0};
    bool readOnlyFile = false;
    // Line by line: the whole map is thousands of lines, and a copy of each
    // would spread a megabyte over the heap the purge is giving back.
    QByteArray line;
    while (!(line = smaps.readLine()).isEmpty()) {
        if (line.startsWith("Anonymous:")) {
            if (line.mid(10).trimmed() != "0 kB")
                found.written.push_back(current);
            else if (readOnlyFile)
                found.clean.push_back(current);
            continue;
        }
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash <= 0 || space <= dash)
            continue;
        bool firstOk = false;
        bool endOk = false;
        const std::uintptr_t first = line.left(dash).toULongLong(&firstOk, 16);
        const std::uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
        if (!firstOk || !endOk)
            continue;
        current = {first, end};
        // "start-end perms offset dev inode path": a path of a file, not "[heap]" nor a deleted one.
        const QList<QByteArray> fields = line.simplified().split(' ');
        readOnlyFile = fields.size() == 6 && (fields[1] == "r--p" || fields[1] == "r--s") && fields[5].startsWith('/');
    }
    return found;
}

bool hasTextRelocations(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
        }
    }
    return false;
}

struct PageRelease {
    std::vector<Range> written;
    std::vector<Range> segments;
    std::uintptr_t vdso = 0;
    std::size_t released = 0;
};

// Releases inside the walk: the loader's lock keeps each library mapped meanwhile.
int releaseObjectSegments(dl_phdr_info* info, size_t, void* out)
{
    auto& release = *static_cast<PageRelease*>(out);
    const bool vdso = info->dlpi_addr == release.vdso
                      || (info->dlpi_name && std::string_view(info->dlpi_name).starts_with("linux-vdso"));
    if (vdso || hasTextRelocations(info))
        return 0;
    forEachReadOnlySegment(info, [&release](const ProgramPages& pages) {
        const std::uintptr_t end = pages.first + pages.bytes;
        const bool written = std::ranges::any_of(release.written, [&](const Range& range) {
            return range.first < end && pages.first < range.second;
        });
        if (!written)
            release.released += releasePages(pages);
        release.segments.push_back({pages.first, end});
    });
    return 0;
}

} // namespace

std::size_t releasePages(const ProgramPages& pages)
{
    if (!pages.bytes || ::madvise(reinterpret_cast<void*>(pages.first), pages.bytes, MADV_DONTNEED) != 0)
        return 0;
    return pages.bytes;
}

ProgramReadOnlySegments programReadOnlySegments()
{
    ProgramReadOnlySegments found;
    ::dl_iterate_phdr(&readProgramSegments, &found);
    return found;
}

std::size_t releaseProgramPages()
{
    if (traced())
        return 0;
    FileMappings mappings = fileMappings();
    PageRelease release;
    release.written = std::move(mappings.written);
    // The vdso's header sits at its load address.
    release.vdso = std::uintptr_t(::getauxval(AT_SYSINFO_EHDR));
    ::dl_iterate_phdr(&releaseObjectSegments, &release);
    // The files read through a map: the fonts the closed windows drew with, the
    // caches they looked up. Nothing holds these maps while we walk them, so the
    // pages are paged out, which keeps their bytes: a range unmapped and reused
    // meanwhile loses nothing.
    for (const Range& range : mappings.clean) {
        const bool segment = std::ranges::any_of(release.segments, [&](const Range& pages) {
            return pages.first < range.second && range.first < pages.second;
        });
        const std::size_t bytes = range.second - range.first;
        if (!segment && ::madvise(reinterpret_cast<void*>(range.first), bytes, MADV_PAGEOUT) == 0)
            release.released += bytes;
    }
    return release.released;
}
