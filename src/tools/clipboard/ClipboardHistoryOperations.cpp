/*
 * Keeps the list of entries in order: pinned ones first, then the unpinned, with new entries put
 * in front of their group. Adding an entry and changing a pin both end in trim(), which restores
 * that order and applies the limit.
 */
#include "tools/clipboard/ClipboardRecords.h"

#include <algorithm>

bool ClipboardHistory::insert(const ClipboardContent& content, const std::optional<TextFormats>& formats,
                              const QString& application, const QDateTime& date, int limit)
{
    const qint64 size = content.byteSize();
    if (size < 1 || size > maximumEntryBytes)
        return false;

    std::optional<TextFormats> kept;
    if (formats) {
        TextFormats forms = *formats;
        // The formats share what the content leaves of the maximum, html first. With 100 bytes
        // left, an html of 70 leaves 30, so an rtf of 40 is dropped; an html of 120 is dropped
        // itself and leaves all 100 to the rtf.
        qint64 budget = std::max<qint64>(0, maximumEntryBytes - size);
        if (forms.html && forms.html->size() > budget)
            forms.html.reset();
        else if (forms.html)
            budget -= forms.html->size();
        if (forms.rtf && forms.rtf->size() > budget)
            forms.rtf.reset();
        if (forms.html || forms.rtf)
            kept = std::move(forms);
    }

    const auto same = [&content](const ClipboardEntry& entry) { return entry.content == content; };
    const auto first = std::find_if(entries.cbegin(), entries.cend(), same);
    // Read before the removal, which makes the iterator invalid. Copying the same content again
    // thus keeps its pin.
    const bool pinned = first != entries.cend() && first->isPinned;
    entries.removeIf(same);

    entries.prepend(ClipboardEntry{QUuid::createUuid(), content, std::move(kept), application, date, pinned});
    trim(limit);
    return true;
}

void ClipboardHistory::trim(int limit)
{
    // Even a limit of zero leaves one unpinned entry, so one just inserted survives.
    const int keep = std::max(limit, 1);
    QList<ClipboardEntry> pinned, unpinned;
    for (ClipboardEntry& entry : entries)
        (entry.isPinned ? pinned : unpinned).append(std::move(entry));
    if (unpinned.size() > keep)
        unpinned.resize(keep);
    entries = std::move(pinned) + std::move(unpinned);
}

void ClipboardHistory::togglePin(const QUuid& id, int limit)
{
    const auto it = std::find_if(entries.begin(), entries.end(), [&id](const ClipboardEntry& e) { return e.id == id; });
    if (it == entries.end())
        return;
    if (!it->isPinned) {
        ClipboardEntry entry = std::move(*it);
        entries.erase(it);
        entry.isPinned = true;
        entries.prepend(std::move(entry));
    } else {
        it->isPinned = false;
    }
    trim(limit);
}

void ClipboardHistory::removeUnpinned()
{
    entries.removeIf([](const ClipboardEntry& entry) { return !entry.isPinned; });
}
