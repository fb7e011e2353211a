#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A calendar date and time as the account files store it: 100-nanosecond ticks
// since 0001-01-01T00:00:00 and a kind (UTC or unspecified). Comparisons look at
// the ticks only, whatever the kinds, as the files' original readers did.
class DateTime {
public:
    enum class Kind { Unspecified, Utc };

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    constexpr DateTime() = default;
    constexpr DateTime(std::int64_t pTicks, Kind pKind) : ticks(pTicks), kind(pKind) {}

    // 0001-01-01T00:00:00, unspecified kind.
    static constexpr DateTime MinValue() { return {}; }
    // The wall clock in UTC (or the source a test installed).
    static DateTime UtcNow();
    // Tests fix the wall clock; an empty function restores the system clock.
    static void SetUtcNowSourceForTests(std::function<DateTime()> pSource);

    // Fields in the proleptic Gregorian calendar; pFractionTicks below one second.
    static std::optional<DateTime> FromParts(int pYear, int pMonth, int pDay, int pHour, int pMinute, int pSecond,
                                             std::int64_t pFractionTicks, Kind pKind);

    std::int64_t Ticks() const { return ticks; }
    bool IsUtc() const { return kind == Kind::Utc; }

    // The round-trip form: yyyy-MM-ddTHH:mm:ss, then "." and up to seven fraction
    // digits without trailing zeros (none when the fraction is zero), then "Z"
    // for UTC values.
    std::string ToRoundTripString() const;
    // Reads that form, a bare date, and forms with an offset (made UTC); surrounding
    // blanks are allowed. Anything else gives none.
    static std::optional<DateTime> Parse(std::string_view pText);

    // "20240131-142509": a time stamp for file names.
    std::string ToFileStamp() const;

    friend bool operator==(const DateTime& pA, const DateTime& pB) { return pA.ticks == pB.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& pA, const DateTime& pB) { return pA.ticks <=> pB.ticks; }

private:
    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
};
