/*
 * The text is stored after its lookup, so a message keeps the language it was set in; no value
 * clears it.
 */
#include "recording/session/RecordingSessionState.h"

#include "services/localization/LocalizationCenter.h"

void RecordingSessionState::setStatusMessage(const std::optional<QString>& message)
{
    statusMessage_ = message ? std::optional(localized(*message)) : std::nullopt;
    Q_EMIT statusMessageChanged();
}

void RecordingSessionState::setShownStatusMessage(const QString& shownText)
{
    statusMessage_ = shownText;
    Q_EMIT statusMessageChanged();
}
