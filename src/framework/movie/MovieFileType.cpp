/*
 * Ties each movie container to its identifier, file extension and FFmpeg muxer in one table that
 * the lookups search.
 */
#include "framework/movie/MovieFileType.h"

namespace {

struct Row {
    MovieFileType type;
    const char* identifier;
    const char* extension;
    const char* muxer;
};

// A new type needs a row here and an entry in allMovieFileTypes(), which is written out by hand.
constexpr Row kRows[] = {
    {MovieFileType::mov, "com.apple.quicktime-movie", "mov", "mov"},
    {MovieFileType::mp4, "public.mpeg-4", "mp4", "mp4"},
    {MovieFileType::m4v, "com.apple.m4v-video", "m4v", "ipod"},
};

const Row& row(MovieFileType type)
{
    for (const Row& r : kRows) {
        if (r.type == type)
            return r;
    }
    // A type without a row is treated as mov, so the reference is valid for any value.
    return kRows[0];
}

} // namespace

QString toString(MovieFileType type) { return QLatin1String(row(type).identifier); }

std::optional<MovieFileType> movieFileTypeFromString(const QString& identifier)
{
    for (const Row& r : kRows) {
        // The match is exact, including upper and lower case.
        if (identifier == QLatin1String(r.identifier))
            return r.type;
    }
    return std::nullopt;
}

const QList<MovieFileType>& allMovieFileTypes()
{
    static const QList<MovieFileType> types = {MovieFileType::mov, MovieFileType::mp4, MovieFileType::m4v};
    return types;
}

QString fileExtension(MovieFileType type) { return QLatin1String(row(type).extension); }

const char* muxerName(MovieFileType type) { return row(type).muxer; }
