#pragma once

#include "framework/jobs/WhenJobEnds.h"
#include "services/theme/ToolTheme.h"
#include "ui/pages/MediaStatusBannerCard.h"

#include <QList>
#include <QUuid>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QObject;

// Pieces the image tool pages share.

// The incoming URLs that queued does not hold, in incoming order; a URL that
// comes twice and is not queued comes back twice.
QList<QUrl> filesNotYetQueued(const QList<QUrl>& incoming, const QList<QUrl>& queued);

// The quality value on a capsule of the theme's colour, in bold caption digits.
QLabel* qualityValueLabel(const ToolTheme& theme, double fontScale, QWidget* parent);

// The size limit a resize field gives: none while resizing is off, for an empty
// text or one that is not a whole decimal number of at least 1 (surrounding
// white space and a leading sign allowed); larger values stop at 32768.
std::optional<int> effectiveMaxPixelSize(bool enableResize, const QString& maxSizeText);
