#pragma once

#include "framework/movie/MovieExportError.h"
#include "video/engine/EditComposition.h"

#include <expected>
#include <memory>
#include <vector>

// The PCM every mixed track is turned into: float samples, interleaved.
struct EditAudioFormat {
    int sampleRate = 48000;
    int channelCount = 2;
};

// The sound of an edit as PCM, for the preview and the exports alike: each audio
// track of the mix is decoded, resampled to one format, changed in speed with its
// pitch kept, placed at its output time with its volume, and the tracks summed.
// Reading on from where the last call ended keeps decoding; any other start seeks.
// One thread at a time.
class EditAudioRenderer {
public:
    // Fails when a mixed track's file cannot be read or decoded at all.
    static std::expected<std::unique_ptr<EditAudioRenderer>, MovieExportError>
    open(const EditComposition& composition, const EditAudioMix& mix, EditAudioFormat format = {});
    ~EditAudioRenderer();

    const EditAudioFormat& format() const { return format_; }
    // The sample frame at output second x, and the one where the output ends.
    qint64 frameAt(double outputSeconds) const;
    qint64 endFrame() const { return endFrame_; }

    // frameCount frames of output from firstFrame on (channelCount samples each),
    // silent where no track sounds; samples are not clipped to [-1, 1].
    std::expected<std::vector<float>, MovieExportError> render(qint64 firstFrame, qint64 frameCount);

private:
    class Lane;
    EditAudioRenderer() = default;

    EditAudioFormat format_;
    qint64 endFrame_ = 0;
    std::vector<std::unique_ptr<Lane>> lanes_;
};
