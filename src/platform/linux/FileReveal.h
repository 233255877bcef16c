#pragma once

#include <QList>
#include <QUrl>

// Shows files selected in the desktop's file manager. GUI thread.
class FileReveal {
public:
    virtual ~FileReveal() = default;
    // urls name existing local files or folders; an empty list does nothing.
    virtual void showItems(const QList<QUrl>& urls) = 0;
};
