#pragma once

#include <QString>

// The music and voice-over files the user chose in the editor, kept in the
// user's settings. The edit file beside a recording can be written by anyone
// who can write that folder, so the track it names is mixed into an export
// only when the user chose that file here or it lies beside the recording.
// Any thread.
namespace EditAudioChoices {

// A JSON array of absolute paths, the latest choice last.
inline constexpr const char* settingsKey = "brimora.videoEditor.chosenAudioFiles";
inline constexpr int maxKept = 200;

void remember(const QString& audioPath);
bool isTrusted(const QString& audioPath, const QString& recordingPath);

} // namespace EditAudioChoices
