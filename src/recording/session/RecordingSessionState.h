#pragma once

#include "framework/StoredProperty.h"

#include <QString>

#include <optional>

// What the views of screen recording observe of the recording under way: its
// phase, pause state and elapsed time, whether the fallback recorder runs,
// and the last status text. GUI thread.
class RecordingSessionState : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, selectingArea, countingDown, starting, recording, stopping };

private:
    BRIMORA_STORED_PROPERTY(Phase, phase, setPhase, Phase::idle)
    BRIMORA_STORED_PROPERTY(bool, isPaused, setPaused, false)
    // The fallback recorder (the ffmpeg command) is running.
    BRIMORA_STORED_PROPERTY(bool, isHUDRecording, setHUDRecording, false)
    BRIMORA_STORED_PROPERTY(int, elapsedSeconds, setElapsedSeconds, 0)

public:
    using QObject::QObject;

    const std::optional<QString>& statusMessage() const { return statusMessage_; }
    // Takes the English text and shows it looked up; every call is told, even
    // of the same text, so a repeated failure is shown again.
    void setStatusMessage(const std::optional<QString>& message);
    // The same for a text already in the user's language.
    void setShownStatusMessage(const QString& shownText);

    bool isBusy() const { return phase_ != Phase::idle || isHUDRecording_; }
    bool isRecordingActive() const { return phase_ == Phase::recording || phase_ == Phase::stopping; }

Q_SIGNALS:
    void statusMessageChanged();

private:
    std::optional<QString> statusMessage_;
};
