#pragma once

#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieExportError.h"

#include <expected>
#include <optional>

// Opens a movie file for reading. The content is probed, but only the movie
// demuxers we expect are accepted, and the library may open nothing but plain
// files: a playlist or reference file dressed up as a movie is refused instead
// of being followed to other files or to the network. Anything but a regular
// file (a FIFO, a device, a folder) is "not a movie", without waiting on it.
struct MovieSourceOptions {
    // Narrows the accepted demuxers further ("mov"); null keeps the whole list.
    const char* demuxers = nullptr;
    // Also accepts plain audio files (MP3, WAV, ADTS AAC, FLAC, Ogg), for readers
    // that must tell a sound file from a movie.
    bool acceptAudioFiles = false;
    // Reads what the headers say and decodes nothing: a QuickTime/MPEG-4 file's
    // sample tables describe every track already; other containers get a small
    // bounded look at their first packets.
    bool headersOnly = false;
    // Asked while the library waits on the file; answering 1 ends the wait.
    AVIOInterruptCB interrupt{};
};
std::expected<FFmpeg::Input, MovieExportError> openMovieSource(const QString& path,
                                                               const MovieSourceOptions& options = {});

// The streams an export carries: pictures (not cover art) and sound.
bool isExportedStream(const AVStream* stream);

// Where the last packet read from here on ends, in seconds from the container's
// start; for files whose headers say nothing of their length. Reads the input to
// its end; nothing when no packet is timed or none ends after the start.
std::optional<double> lastPacketEnd(AVFormatContext* input);

// Seeks back to the last point of the stream where decoding can start at or before
// seconds (from the container's start), or to the stream's start when that fails.
void seekBackTo(AVFormatContext* input, int streamIndex, double seconds);

// FFmpeg's "file:" URL of a path, so no part of a name is read as a protocol.
QByteArray fileProtocolURL(const QString& path);

// Opens path for an output about to be written, through files only; the output
// keeps that URL, so a fast-start pass reopens the same file. 0 or an AVERROR.
int openOutputFile(AVFormatContext* output, const QString& path);

// Routes FFmpeg's log through the program's logging (category "brimora.ffmpeg"):
// warnings and errors as warnings, the rest (an encoder's statistics, stream
// notes) nowhere, instead of FFmpeg's own writes to standard error. Once per
// process; call it before FFmpeg first logs (opening a source or an encoder).
void quietFFmpegLogging();
