#pragma once

#include <QList>
#include <QUrl>

#include <functional>

// Where parts of Brimora below the drop shelf hand it files they start
// dragging out (a pin's drag handle). The shelf installs its handler when it
// starts; until then such a drag passes it by.
namespace DropShelfHook {

using Handler = std::function<void(const QList<QUrl>& files)>;

void setPresentForDraggedFiles(Handler handler);
// Files being dragged out of another part of Brimora.
void presentForDraggedFiles(const QList<QUrl>& files);

} // namespace DropShelfHook
