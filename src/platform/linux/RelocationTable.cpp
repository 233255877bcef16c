#include "platform/linux/RelocationTable.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

namespace {

int readProgramTable(dl_phdr_info* info, size_t, void* out)
{
    // The first object listed is the program itself.
    auto& pages = *static_cast<RelocationTablePages*>(out);
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    }
    if (!dynamic)
        return 1;
    std::uintptr_t table = 0;
    std::size_t size = 0;
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_RELA)
            table = entry->d_un.d_ptr;
        else if (entry->d_tag == DT_RELASZ)
            size = entry->d_un.d_val;
    }
    if (!table || !size)
        return 1;
    // glibc rebases the pointer entries of a writable dynamic section in place;
    // a link-time address is still below the load address.
    if (table < info->dlpi_addr)
        table += info->dlpi_addr;
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (table + page - 1) & ~(page - 1);
    const std::uintptr_t end = (table + size) & ~(page - 1);
    if (end > first)
        pages = {first, std::size_t(end - first)};
    return 1;
}

} // namespace

RelocationTablePages relocationTablePages()
{
    RelocationTablePages pages;
    ::dl_iterate_phdr(&readProgramTable, &pages);
    return pages;
}

std::size_t releaseRelocationTable()
{
    return releasePages(relocationTablePages());
}
