#pragma once

#include <QList>
#include <QString>

#include <optional>

// The containers a movie export writes. The string values are the type
// identifiers the rest of the program names movie files by.
enum class MovieFileType {
    mov, // "com.apple.quicktime-movie"
    mp4, // "public.mpeg-4"
    m4v, // "com.apple.m4v-video"
};

QString toString(MovieFileType type);
std::optional<MovieFileType> movieFileTypeFromString(const QString& identifier);
const QList<MovieFileType>& allMovieFileTypes();

// "mov", "mp4", "m4v".
QString fileExtension(MovieFileType type);
// The FFmpeg muxer that writes the container; M4V is the MPEG-4 flavour whose
// brand players expect from that extension.
const char* muxerName(MovieFileType type);
