#include "platform/linux/ProgramPages.h"

#include <QFile>

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int readProgramSegments(dl_phdr_info* info, size_t, void* out)
{
    // The first object listed is the program itself.
    auto& found = *static_cast<ProgramReadOnlySegments*>(out);
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    for (int i = 0; i < info->dlpi_phnum && found.count < 4; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W))
            continue;
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t first = (start + page - 1) & ~(page - 1);
        const std::uintptr_t end = (start + header.p_filesz) & ~(page - 1);
        if (end > first)
            found.segments[found.count++] = {first, std::size_t(end - first)};
    }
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
    const ProgramReadOnlySegments found = programReadOnlySegments();
    std::size_t released = 0;
    for (int i = 0; i < found.count; ++i)
        released += releasePages(found.segments[i]);
    return released;
}
