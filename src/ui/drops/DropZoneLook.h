#pragma once

#include "framework/ContentType.h"
#include "services/theme/Appearance.h"

#include <QColor>
#include <QList>
#include <QStringList>

// What a drop zone draws for its state; `targeted` runs from 0 (resting) to 1
// (an acceptable drag over it) so the change can be animated.
struct DropZoneLook {
    double cornerRadius = 16;
    QColor fill;
    QColor border;
    double borderWidth = 1.25;
    QColor iconCircle;
    QColor iconSymbol;
    double iconScale = 1.0;

    static constexpr double dashLength = 7;
    static constexpr double dashGap = 5;
};

// `primary` is the tool's colour, `label` the primary text colour of the scheme.
DropZoneLook dropZoneLook(double targeted, bool hovered, bool compact, ColorScheme scheme, const QColor& primary,
                          const QColor& label);

// The file chooser's filter for the accepted types: named for what they are
// ("Videos and audio (…)"), with every file-name pattern the MIME database knows
// for them and their sub-types, in both letter cases, the common ones first; no
// filter when any file is accepted.
QStringList fileDialogNameFilters(const QList<ContentType>& types);
// That name, in English ("Images", "Videos and audio", "Supported files").
QString fileDialogFilterName(const QList<ContentType>& types);
