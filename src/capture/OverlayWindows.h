#pragma once

#include <QList>
#include <QPixmap>

#include <utility>
#include <vector>

class QScreen;
class QWidget;

// The windows of the selection overlay and the countdown: unmanaged, so they
// sit exactly on their screen and above every managed window, and never
// activated, so the application in front keeps its focus.
namespace OverlayWindows {

void prepare(QWidget* window);
// A picture of every screen, taken before any overlay shows so none shows
// another; without a compositor it stands in for the live screen.
std::vector<std::pair<QScreen*, QPixmap>> freezeScreens();
// Hides the windows and waits until the X server has taken them off the screen.
void hideAndSync(const QList<QWidget*>& windows);

} // namespace OverlayWindows
