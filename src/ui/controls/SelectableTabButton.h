#pragma once

#include <QAbstractButton>

#include <functional>

// A button that stands for a tab its store selects. It is made checkable, so
// assistive technologies read the selected tab as checked; their toggle, which
// comes without a click, asks for the tab as a click does, and the check mark
// goes back to what isSelected says until the store has chosen.
void followStoreSelection(QAbstractButton& button, std::function<bool()> isSelected);
