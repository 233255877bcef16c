#pragma once

#include <QString>

class LocalizationCenter;

// A text about a number of things, Qt's plural convention: "%n" stands for the
// count and "(s)" marks the English plural ("%n image(s) queued"). The Vietnamese
// table holds the one form the language has; English reads "1 image queued",
// "0 images queued", "2 images queued".
QString countText(const LocalizationCenter& l10n, const QString& key, qint64 count);
// The same for work off the GUI thread, in the language of the last refresh.
QString countTextNonisolated(const QString& key, qint64 count);
// An already looked-up text filled the same way.
QString filledCountText(QString text, qint64 count);
