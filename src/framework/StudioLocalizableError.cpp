/*
 * Chooses the message by overload: an error object supplies its own, a plain string goes through
 * localized().
 */
#include "framework/StudioLocalizableError.h"

#include "services/localization/LocalizationCenter.h"

QString userFacingMessage(const StudioLocalizableError& error) { return error.localizedMessage(); }

QString userFacingMessage(const QString& systemDescription) { return localized(systemDescription); }
