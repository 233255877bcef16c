#pragma once

#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "support/ReviewPictures.h"

#include <QCoreApplication>
#include <QStringList>
#include <QWidget>

#include <functional>

// Pictures of a view in both looks and both languages, for a person to look at:
// <build dir>/review/<area>/<name>-<light|dark>-<en|vi>.png. `view` is asked
// for the view once the look and language are set: the same one when it
// follows them itself, else one made anew. Both are put back as they were.
// The names written, for the test to check.
inline QStringList saveReviewInEveryLook(ThemeManager& theme, LocalizationCenter& l10n, const QString& area,
                                         const QString& name, const std::function<QWidget&()>& view)
{
    const AppLanguage languageBefore = l10n.language();
    const AppAppearance appearanceBefore = theme.appearance();
    QStringList written;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
        l10n.setLanguage(language);
        for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
            theme.setAppearance(appearance);
            QWidget& shown = view();
            shown.setPalette(theme.themePalette());
            QCoreApplication::processEvents();
            const QString file = QStringLiteral("%1-%2-%3.png")
                                     .arg(name, appearance == AppAppearance::light ? QStringLiteral("light")
                                                                                   : QStringLiteral("dark"),
                                          language == AppLanguage::english ? QStringLiteral("en") : QStringLiteral("vi"));
            if (saveReviewPicture(shown, area, file))
                written.append(file);
        }
    }
    l10n.setLanguage(languageBefore);
    theme.setAppearance(appearanceBefore);
    QCoreApplication::processEvents();
    return written;
}
