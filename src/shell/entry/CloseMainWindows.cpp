#include "shell/entry/CloseMainWindows.h"

#include "app/core/MainWindows.h"

#include <QWidget>

void closeMainWindows()
{
    for (QWidget* window : MainWindows::candidates())
        window->close();
}
