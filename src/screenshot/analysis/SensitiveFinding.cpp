/*
 * Gives findings their text names, equality and hashing. The name table serves both directions,
 * enum to text and text back to enum, so a name written by one function can be read by the other.
 * Equality and hashing work on the same four fields, the id among them.
 */
#include "screenshot/analysis/SensitiveFinding.h"

#include "screenshot/analysis/ExactRect.h"
#include "screenshot/model/EnumNames.h"
#include "framework/Hasher.h"

namespace {
// The names stand in the order of the enum's cases, as Kind::ip, the fourth case, and "IP Address"
// do; a new case needs its name at the same position.
constexpr std::array<const char*, SensitiveFinding::kindCount> kindNames{
    "Email", "Phone", "Card", "IP Address", "API Key", "URL", "Face"};
} // namespace

const std::array<SensitiveFinding::Kind, SensitiveFinding::kindCount> SensitiveFinding::allKinds =
    allEnumCases<SensitiveFinding::Kind, SensitiveFinding::kindCount>();

QString toString(SensitiveFinding::Kind kind)
{
    return enumName(kindNames, kind);
}

std::optional<SensitiveFinding::Kind> sensitiveKindFromString(const QString& raw)
{
    return enumFromName<SensitiveFinding::Kind>(kindNames, raw);
}

bool operator==(const SensitiveFinding& a, const SensitiveFinding& b)
{
    return a.id == b.id && a.kind == b.kind && a.preview == b.preview && exactlyEqual(a.normRect, b.normRect);
}

// A field added to operator== belongs here too, or the hash and equality no longer describe the
// same value.
void hashInto(Hasher& hasher, const SensitiveFinding& finding)
{
    hasher.combine(finding.id.toString(QUuid::WithoutBraces).toUpper());
    hasher.combine(toString(finding.kind));
    hasher.combine(finding.preview);
    hashRect(finding.normRect, hasher);
}

size_t qHash(const SensitiveFinding& finding, size_t seed)
{
    return hashWithSeed(finding, seed);
}
