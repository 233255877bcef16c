#pragma once

#include <QList>
#include <QString>

// The command palette's filter. `query` comes trimmed and in lower case; an
// item matches when its title, else its subtitle, else its search keywords
// contain it, compared in lower case. Order is kept. Works on any item type
// with `title`, `subtitle` and `searchKeywords` strings.
template <typename Item>
QList<Item> searchToolManifests(const QList<Item>& items, const QString& query)
{
    QList<Item> matches;
    for (const Item& item : items) {
        if (item.title.toLower().contains(query) || item.subtitle.toLower().contains(query)
            || item.searchKeywords.toLower().contains(query))
            matches.append(item);
    }
    return matches;
}
