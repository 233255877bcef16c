#pragma once

struct VideoEditProject;

// A number past anything an edit can use (a volume of 1e300, a padding of
// 1e308) gets its field's default, as a missing key does: the export would
// fail on it, or build a canvas no memory holds. A privacy mask's place, size
// and strength are clamped instead, so it still covers what it covered.
void keepFieldsInRange(VideoEditProject& project);
