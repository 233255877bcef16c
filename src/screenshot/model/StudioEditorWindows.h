#pragma once

#include <functional>

// How many Studio Editor (video editor) windows are open. The video editor
// installs its count when it starts; until then none is open.
namespace StudioEditorWindows {
void setOpenWindowCount(std::function<int()> count);
int openWindowCount();
} // namespace StudioEditorWindows
