/*
 * Works out the popup's list, selection, key actions and frame from the arguments alone, keeping
 * no state between calls. The history is filtered and searched first, the selected id is then
 * looked up in that result, and key handling needs just the row found and the number of rows. The
 * id is the lasting form of a selection, since a row number shifts when the list changes.
 */
#include "tools/clipboard/ClipboardPopupRules.h"

#include <algorithm>

namespace ClipboardPopupRules {

bool keptByFilter(const ClipboardEntry& entry, ClipboardFilter filter)
{
    switch (filter) {
    case ClipboardFilter::all:
        return true;
    case ClipboardFilter::pinned:
        return entry.isPinned;
    case ClipboardFilter::text:
        return entry.content.kind() == ClipboardContent::Kind::text;
    case ClipboardFilter::images:
        return entry.content.kind() == ClipboardContent::Kind::image
               || entry.content.kind() == ClipboardContent::Kind::imageRef;
    case ClipboardFilter::files:
        return entry.content.kind() == ClipboardContent::Kind::files;
    }
    return false;
}

QList<ClipboardEntry> visibleEntries(const QList<ClipboardEntry>& history, ClipboardFilter filter,
                                     const QString& searchQuery)
{
    const QString query = trimmingBlanks(searchQuery);
    QList<ClipboardEntry> visible;
    for (const ClipboardEntry& entry : history)
        if (keptByFilter(entry, filter) && (query.isEmpty() || entry.matches(query)))
            visible.append(entry);
    return visible;
}

int selectedIndex(const QList<ClipboardEntry>& visible, const std::optional<QUuid>& selectedID)
{
    if (visible.isEmpty())
        return -1;
    // An id that has left the list, through a filter or a deletion, falls back to the first row.
    if (selectedID)
        for (qsizetype i = 0; i < visible.size(); ++i)
            if (visible[i].id == *selectedID)
                return int(i);
    return 0;
}

std::optional<QUuid> movedSelection(const QList<ClipboardEntry>& visible, const std::optional<QUuid>& selectedID,
                                    int step)
{
    // An empty list hands the id back unchanged; the clamp below needs at least one row, or its
    // upper bound would be -1.
    if (visible.isEmpty())
        return selectedID;
    // With three rows and the last selected, a step of 1 gives clamp(3, 0, 2) = 2, so it stays
    // there.
    const int position = std::clamp(selectedIndex(visible, selectedID) + step, 0, int(visible.size()) - 1);
    return visible[position].id;
}

QString charactersIgnoringModifiers(int key, const QString& text)
{
    // Qt's codes in this range equal the ASCII codes, letters as capitals: Key_P becomes "P", then
    // "p".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toLower();
    // Control characters are what Ctrl makes of a letter, not what the key says.
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    return {};
}

KeyOutcome handleKey(const KeyPress& press, int visibleCount, int selectedIndex)
{
    using Action = KeyOutcome::Action;
    const bool alt = press.modifiers.testFlag(Qt::AltModifier);
    switch (press.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // During composition Enter belongs to the input method, which uses it to accept its text.
        if (press.composing)
            return {Action::pass};
        // Nothing to paste, yet the key is taken so that it goes no further.
        if (visibleCount <= 0 || selectedIndex < 0)
            return {Action::consume};
        return {Action::paste, selectedIndex, alt};
    case Qt::Key_Escape:
        return {Action::dismiss};
    case Qt::Key_Down:
        return {Action::moveDown};
    case Qt::Key_Up:
        return {Action::moveUp};
    default:
        break;
    }
    if (!press.modifiers.testFlag(Qt::ControlModifier) || press.characters.isEmpty())
        return {Action::pass};
    if (press.characters.toLower() == QStringLiteral("p") && selectedIndex >= 0 && visibleCount > 0)
        return {Action::togglePin};
    bool isNumber = false;
    const int n = press.characters.toInt(&isNumber);
    // Ctrl+3 gives row index 2 when three or more rows are listed; with two it passes on.
    if (isNumber && n >= 1 && n <= 9 && visibleCount >= n)
        return {Action::paste, n - 1, alt};
    return {Action::pass};
}

QRectF panelFrame(const QRectF& v)
{
    // QRectF's bottom() is minY + height: in these terms the top edge, maxY.
    const double minX = v.left(), maxX = v.left() + v.width();
    const double minY = v.top(), maxY = v.top() + v.height();
    const double w = std::min(std::max(v.width() - 16, 260.0), panelWidth);
    const double h = std::min(std::max(v.height() - 16, 240.0), panelHeight);
    const double x = std::min(std::max(minX + 8, maxX - w - 8), std::max(minX + 8, (minX + maxX) / 2 - w / 2));
    // A frame 500 high at 0 gives h = 460: the raised centre is 250 - 230 + 40 = 60, but the upper
    // limit 500 - 460 - 8 = 32 wins. If the panel can't fit, the inner max holds it at minY + 8.
    const double y = std::min(std::max(minY + 8, maxY - h - 8), std::max(minY + 8, (minY + maxY) / 2 - h / 2 + 40));
    return {x, y, w, h};
}

QRectF panelFrameInWorkArea(const QRectF& workArea)
{
    // Flip y about the work area's own bottom edge: the rule depends only on
    // positions relative to the visible frame.
    const double bottom = workArea.top() + workArea.height();
    const QRectF visible(workArea.left(), 0, workArea.width(), workArea.height());
    const QRectF frame = panelFrame(visible);
    // For a work area with top 30 and height 1050, panelFrame gives y = 335 and the flipped top is
    // 1080 - (335 + 460) = 285.
    return {frame.left(), bottom - (frame.top() + frame.height()), frame.width(), frame.height()};
}

} // namespace ClipboardPopupRules
