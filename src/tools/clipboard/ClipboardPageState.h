#pragma once

#include "tools/clipboard/ClipboardRecords.h"

#include <QObject>
#include <QString>

// What the Clipboard Manager page shows: its search, its filter and whether
// its settings are open. Kept outside the page so a rebuilt page shows the same.
class ClipboardPageState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& query);
    ClipboardFilter activeFilter() const { return activeFilter_; }
    void setActiveFilter(ClipboardFilter filter);
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool show);

Q_SIGNALS:
    void searchQueryChanged();
    void activeFilterChanged();
    void showSettingsChanged();

private:
    QString searchQuery_;
    ClipboardFilter activeFilter_ = ClipboardFilter::all;
    bool showSettings_ = false;
};
