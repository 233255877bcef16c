/*
 * Marks windows with a property and finds the root children that are marked or hold a marked
 * window. The search goes down the window tree level by level and carries with each window the
 * root child it started from, since that child is what gets reported.
 */
#include "platform/x11/X11NeverCaptured.h"

#include "platform/x11/X11Connection.h"

namespace {

constexpr QByteArrayView markName = "_BRIMORA_NEVER_CAPTURED";
// Frame, then a wrapper or two: window managers nest clients no deeper.
constexpr int searchDepth = 3;

} // namespace

namespace X11 {

void markNeverCaptured(xcb_connection_t* c, xcb_window_t window)
{
    const uint32_t on = 1;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, markName), XCB_ATOM_CARDINAL, 32, 1, &on);
    xcb_flush(c);
}

QSet<xcb_window_t> neverCapturedAmong(xcb_connection_t* c, const QList<xcb_window_t>& rootChildren)
{
    QSet<xcb_window_t> marked;
    // Without the atom no window on this server has ever been marked.
    auto interned = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(markName.size()), markName.data()),
                                                nullptr));
    // The intern request above asks for an existing atom only, so a search never creates it.
    if (!interned || interned->atom == XCB_ATOM_NONE)
        return marked;
    const xcb_atom_t mark = interned->atom;

    // Breadth first, one batch of requests per level: a window and the root child it lies in.
    QList<std::pair<xcb_window_t, xcb_window_t>> level;
    for (xcb_window_t child : rootChildren)
        level.append({child, child});
    // Depth 0 is the root children themselves and depth 3 the last level read, so a mark four
    // levels below a root child is not found.
    for (int depth = 0; depth <= searchDepth && !level.isEmpty(); ++depth) {
        QList<xcb_get_property_cookie_t> properties;
        for (const auto& [window, top] : level)
            properties.append(xcb_get_property(c, 0, window, mark, XCB_ATOM_CARDINAL, 0, 1));
        for (qsizetype i = 0; i < level.size(); ++i) {
            auto property = reply(xcb_get_property_reply(c, properties[i], nullptr));
            // A window gone since it was listed gives no reply and counts as unmarked, as does a
            // property of another format or with the value 0.
            if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 4
                && *static_cast<const uint32_t*>(xcb_get_property_value(property.get())) != 0)
                marked.insert(level[i].second);
        }
        if (depth == searchDepth)
            break;
        QList<std::pair<xcb_window_t, xcb_query_tree_cookie_t>> trees;
        for (const auto& [window, top] : level) {
            // One mark settles a root child, so nothing further down in it is asked about.
            if (!marked.contains(top))
                trees.append({top, xcb_query_tree(c, window)});
        }
        level.clear();
        for (const auto& [top, cookie] : trees) {
            auto tree = reply(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
                level.append({children[i], top});
        }
    }
    return marked;
}

} // namespace X11
