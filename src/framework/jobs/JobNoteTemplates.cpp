#include "framework/jobs/JobNoteTemplates.h"

#include "services/localization/LocalizationCenter.h"

JobNoteTemplates JobNoteTemplates::localizedDefaults()
{
    return JobNoteTemplates{
        localized(QStringLiteral("%d pages")),
        localized(QStringLiteral("Page %d")),
        localized(QStringLiteral("%d OCR pages")),
        localized(QStringLiteral("Saved %@")),
        localized(QStringLiteral("Processed")),
    };
}
