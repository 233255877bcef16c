#pragma once

#include <QString>
#include <optional>

// How much a purge handler gives back.
class PurgeLevel {
public:
    enum class Kind { soft, aggressive };

    // A light purge; the tool whose page is in use keeps what it needs.
    static PurgeLevel soft(std::optional<QString> activeToolID = std::nullopt)
    {
        return PurgeLevel(Kind::soft, std::move(activeToolID));
    }
    // Everything that can be rebuilt goes; the Studio is not in use.
    static PurgeLevel aggressive() { return PurgeLevel(Kind::aggressive, std::nullopt); }

    Kind kind() const { return kind_; }
    bool isAggressive() const { return kind_ == Kind::aggressive; }
    const std::optional<QString>& activeToolID() const { return activeToolID_; }

    friend bool operator==(const PurgeLevel&, const PurgeLevel&) = default;

private:
    PurgeLevel(Kind kind, std::optional<QString> activeToolID) : kind_(kind), activeToolID_(std::move(activeToolID)) {}

    Kind kind_;
    std::optional<QString> activeToolID_;
};

// "aggressive", "soft" or "soft(<tool id>)", for logs and test output.
QString toString(const PurgeLevel& level);
