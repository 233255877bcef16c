#pragma once

#include <QString>

// An error whose message is already in the user's language.
class StudioLocalizableError {
public:
    virtual ~StudioLocalizableError() = default;
    virtual QString localizedMessage() const = 0;
};

// The message shown for a failure: a localizable error's own message, or a
// system description looked up in the text table (unchanged when it has no row).
QString userFacingMessage(const StudioLocalizableError& error);
QString userFacingMessage(const QString& systemDescription);
