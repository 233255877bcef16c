#pragma once

#include "framework/movie/MediaAsset.h"
#include "video/engine/EditSegments.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <stop_token>

// The two read-only looks the editor takes at a recording: the loudness of its
// sound for the timeline, and the sensitive things visible in one frame. Neither
// reports a failure: whatever goes wrong gives the empty answer.

// One value per bucket, 0 to 1, the loudest bucket of the track at 1 unless the
// track is nearly silent. Empty: no such track, or it could not be read.
using AudioWaveform = QList<float>;

// The first audio track of a screen recording is the system sound, the second the microphone.
struct AudioWaveforms {
    AudioWaveform system;
    AudioWaveform mic;

    friend bool operator==(const AudioWaveforms&, const AudioWaveforms&) = default;
};

// Fewer buckets than this are raised to it.
inline constexpr int minWaveformBuckets = 24;
// Tracks are decoded to mono at this rate: little data, enough for bars.
inline constexpr int waveformSampleRate = 8000;

// The waveforms of the movie's first and second audio tracks, in file order;
// later tracks are ignored. The tracks are decoded one after the other on a
// low-priority worker, never on the calling thread. A stop request is seen at
// every decoded buffer and gives two empty waveforms.
QFuture<AudioWaveforms> loadAudioWaveforms(const QString& path, int bucketCount, std::stop_token stop = {});

// One audio track of a loaded asset over the asset's duration (seconds): empty for
// a track without a codec or with an empty time range. Blocking.
AudioWaveform loadTrackWaveform(const MediaAsset& asset, const MediaAsset::Track& track, int bucketCount,
                                double duration, std::stop_token stop = {});

// The decoding loop: the stream's sound as mono floats at sampleRate, about 64
// samples of each decoded buffer looked at, each bucket's loudest kept and the
// whole scaled by the loudest (at least 0.02). Blocking.
AudioWaveform readWaveformPeaks(const QString& path, int sampleRate, int streamIndex, int bucketCount,
                                double duration, std::stop_token stop = {});

// When the masks of a frame scan at time t (seconds) of a recording duration long
// are shown: from half a second before t until 4.5 s after it, at least 1.5 s,
// within the recording.
struct PrivacyMaskSpan {
    double start = 0;
    double end = 0;
};
PrivacyMaskSpan privacyMaskSpan(double time, double duration);

// New blur masks over the e-mail addresses, phone and card numbers, IP addresses,
// API keys and faces seen in the recording's frame at time (seconds on its own
// timeline), in the order the analysis found them. Empty when there are none or
// the frame cannot be read.
QFuture<QList<VideoMaskSegment>> scanFrameForPrivacyMasks(const QString& videoPath, double time, double duration);
