// The fallback recording: the ffmpeg command records the whole screen until
// Brimora stops it; a finished file is saved like a recording, without sidecar.
#include "recording/session/RecordingSessionStore.h"

#include "recording/engine/FfmpegRecorderProcess.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"

#include <QFileInfo>

void RecordingSessionStore::startNativeHUDRecording()
{
    if (state_.phase() != Phase::idle || state_.isHUDRecording() || startUnderWay_)
        return;
    library_.releasePlayer();
    const QUrl output = newRecordingURL(now());
    state_.setHUDRecording(true);
    state_.setStatusMessage(
        BRIMORA_TEXT("Recording the whole screen with the Compatibility Recorder until you stop it in Brimora…"));
    hudRecorder_ = std::make_unique<FfmpegRecorderProcess>(services_.ffmpegProgram, services_.xDisplay,
                                                           output.toLocalFile());
    connect(hudRecorder_.get(), &FfmpegRecorderProcess::failedToStart, this,
            &RecordingSessionStore::reportNativeHUDFailure);
    connect(hudRecorder_.get(), &FfmpegRecorderProcess::finished, this,
            [this, output](int exitCode, bool exitedNormally) {
                finishNativeHUDRecording(exitCode, exitedNormally, output);
            });
    hudRecorder_->start();
}

void RecordingSessionStore::stopNativeHUDRecording()
{
    if (hudRecorder_)
        hudRecorder_->stop();
}

void RecordingSessionStore::reportNativeHUDFailure(const QString& description)
{
    // The process object is still inside its own signal: it goes later.
    if (hudRecorder_)
        hudRecorder_.release()->deleteLater();
    state_.setHUDRecording(false);
    state_.setShownStatusMessage(
        formatText(localized(QStringLiteral("Could not start the Compatibility Recorder: %@")), {description}));
}

void RecordingSessionStore::finishNativeHUDRecording(int exitCode, bool exitedNormally, const QUrl& outputURL)
{
    if (hudRecorder_)
        hudRecorder_.release()->deleteLater();
    state_.setHUDRecording(false);
    // Anything but a clean exit with a file is a cancelled recording; a file it left stays.
    if (exitCode != 0 || !exitedNormally || !QFileInfo::exists(outputURL.toLocalFile())) {
        state_.setStatusMessage(BRIMORA_TEXT("Compatibility Recorder recording cancelled."));
        return;
    }
    state_.setShownStatusMessage(
        formatText(localized(QStringLiteral("Saved recording: %@")), {QFileInfo(outputURL.toLocalFile()).fileName()}));
    presentSavedMovie(outputURL);
}
