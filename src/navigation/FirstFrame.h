#pragma once

#include <QList>

#include <functional>

class QObject;
class QWindow;

// The top-level windows that are shown but have not been drawn on screen yet.
QList<QWindow*> windowsAwaitingFirstFrame();

// Runs the work once any of the windows has been exposed and drawn for the
// first time, so the work does not hold that first picture back: at once when
// the list is empty, and after the timeout when none is drawn by then. Nothing
// runs once the context is gone.
void runAfterFirstFrame(const QList<QWindow*>& windows, QObject* context, std::function<void()> work,
                        int timeoutMs);
