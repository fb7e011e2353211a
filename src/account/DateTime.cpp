/*
 * Converts between ticks, calendar fields and text. Parse reads the fields, leaves the range
 * checks to FromParts and then takes off the offset; ToRoundTripString splits the ticks again, and
 * ToFileStamp shortens its text. The calendar helpers count days from 1970 while ticks count from
 * year 1, so kDaysToUnixEpoch is added or taken off at each crossing. The replaceable clock source
 * is shared by the whole process and guarded by a mutex.
 */
#include "account/DateTime.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/Strings.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (H. Hinnant's algorithms).
constexpr std::int64_t DaysFromCivil(std::int64_t pYear, unsigned pMonth, unsigned pDay) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    pYear -= pMonth <= 2;
    // An era is 400 years, or 146097 days. The other branch makes the division round down for
    // negative years: -1 falls in era -1, not 0.
    const std::int64_t era = (pYear >= 0 ? pYear : pYear - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(pYear - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 31 for April,
    // 61 for May.
    const unsigned dayOfYear = (153 * (pMonth > 2 ? pMonth - 3 : pMonth + 9) + 2) / 5 + pDay - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil CivilFromDays(std::int64_t pDays) {
    pDays += 719468;
    const std::int64_t era = (pDays >= 0 ? pDays : pDays - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(pDays - era * 146097);
    // Leap days are taken out before the division by 365. The last day of an era, 146096, gives
    // 145999 / 365 = 399; without the correction it would give 400, a year outside the era.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {year + (month <= 2), month, day};
}

constexpr std::int64_t kDaysToUnixEpoch = -DaysFromCivil(1, 1, 1);  // 719162
// The last tick of the year 9999, the upper end of what Parse accepts.
constexpr std::int64_t kMaxTicks = (DaysFromCivil(10000, 1, 1) + kDaysToUnixEpoch) * DateTime::kTicksPerDay - 1;

bool IsLeap(int pYear) { return (pYear % 4 == 0 && pYear % 100 != 0) || pYear % 400 == 0; }

int DaysInMonth(int pYear, int pMonth) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return pMonth == 2 && IsLeap(pYear) ? 29 : kDays[pMonth - 1];
}

// The mutex and the source live inside functions so that they exist as soon as they are first
// asked for, even during the static initialisation of another file.
std::mutex& SourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<DateTime()>& Source() {
    static std::function<DateTime()> source;
    return source;
}

// A small cursor over the text being parsed.
struct Reader {
    std::string_view text;
    std::size_t at = 0;

    bool AtEnd() const { return at == text.size(); }
    bool Take(char pChar) {
        if (AtEnd() || text[at] != pChar) return false;
        ++at;
        return true;
    }
    // Takes exactly pCount digits. On failure the position stays where it was, though pValue may
    // hold part of a number.
    bool Digits(int pCount, int& pValue) {
        if (at + pCount > text.size()) return false;
        pValue = 0;
        for (int i = 0; i < pCount; ++i) {
            const char c = text[at + i];
            if (c < '0' || c > '9') return false;
            pValue = pValue * 10 + (c - '0');
        }
        at += pCount;
        return true;
    }
};

}  // namespace

DateTime DateTime::UtcNow() {
    {
        // The lock is held while the source runs, so a source must not call UtcNow or
        // SetUtcNowSourceForTests itself: the mutex is not recursive.
        std::lock_guard lock(SourceMutex());
        if (Source()) return Source()();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto hundredNanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    return {kDaysToUnixEpoch * kTicksPerDay + hundredNanoseconds, Kind::Utc};
}

void DateTime::SetUtcNowSourceForTests(std::function<DateTime()> pSource) {
    std::lock_guard lock(SourceMutex());
    Source() = std::move(pSource);
}

std::optional<DateTime> DateTime::FromParts(int pYear, int pMonth, int pDay, int pHour, int pMinute, int pSecond,
                                            std::int64_t pFractionTicks, Kind pKind) {
    if (pYear < 1 || pYear > 9999 || pMonth < 1 || pMonth > 12) return std::nullopt;
    // Must follow the month check, since DaysInMonth uses the month as a table index.
    if (pDay < 1 || pDay > DaysInMonth(pYear, pMonth)) return std::nullopt;
    // A leap second, written as second 60, is refused.
    if (pHour < 0 || pHour > 23 || pMinute < 0 || pMinute > 59 || pSecond < 0 || pSecond > 59) return std::nullopt;
    if (pFractionTicks < 0 || pFractionTicks >= kTicksPerSecond) return std::nullopt;
    const std::int64_t days = DaysFromCivil(pYear, static_cast<unsigned>(pMonth), static_cast<unsigned>(pDay)) + kDaysToUnixEpoch;
    const std::int64_t seconds = pHour * 3600 + pMinute * 60 + pSecond;
    return DateTime(days * kTicksPerDay + seconds * kTicksPerSecond + pFractionTicks, pKind);
}

std::string DateTime::ToRoundTripString() const {
    const std::int64_t days = ticks / kTicksPerDay;
    const std::int64_t inDay = ticks % kTicksPerDay;
    const Civil date = CivilFromDays(days - kDaysToUnixEpoch);
    const std::int64_t seconds = inDay / kTicksPerSecond;
    std::int64_t fraction = inDay % kTicksPerSecond;

    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(date.year), date.month,
                  date.day, static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60));
    std::string out = buffer;
    if (fraction != 0) {
        char digits[24];
        // Padded to seven digits so that leading zeros keep their place value: 500 ticks become
        // "0000500" and end up as ".00005".
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string text = digits;
        while (!text.empty() && text.back() == '0') text.pop_back();
        out += "." + text;
    }
    if (kind == Kind::Utc) out += "Z";
    return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view pText) {
    const std::string_view text = Strings::Trim(pText);
    if (text.empty()) return std::nullopt;
    Reader in{text};

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    if (!in.Digits(4, year) || !in.Take('-') || !in.Digits(2, month) || !in.Take('-') || !in.Digits(2, day)) return std::nullopt;
    // The time is optional, and so are its seconds; what is left out stays zero.
    if (in.Take('T')) {
        if (!in.Digits(2, hour) || !in.Take(':') || !in.Digits(2, minute)) return std::nullopt;
        if (in.Take(':')) {
            if (!in.Digits(2, second)) return std::nullopt;
            if (in.Take('.')) {
                int count = 0;
                while (!in.AtEnd() && in.text[in.at] >= '0' && in.text[in.at] <= '9') {
                    // Digits beyond the seventh are below a tick; they are dropped.
                    if (count < 7) fraction = fraction * 10 + (in.text[in.at] - '0');
                    ++count;
                    ++in.at;
                }
                if (count == 0) return std::nullopt;
                // Scales a short fraction to ticks: ".25" has been read as 25 and becomes 2500000.
                for (int i = count; i < 7; ++i) fraction *= 10;
            }
        }
    }

    Kind kind = Kind::Unspecified;
    std::int64_t offsetTicks = 0;
    if (in.Take('Z')) {
        kind = Kind::Utc;
    } else if (!in.AtEnd() && (in.text[in.at] == '+' || in.text[in.at] == '-')) {
        const int sign = in.text[in.at] == '-' ? -1 : 1;
        ++in.at;
        int offsetHours = 0, offsetMinutes = 0;
        if (!in.Digits(2, offsetHours) || !in.Take(':') || !in.Digits(2, offsetMinutes)) return std::nullopt;
        if (offsetHours > 14 || offsetMinutes > 59) return std::nullopt;
        // Positive for clocks ahead of UTC and subtracted below: 10:00+02:00 becomes 08:00 UTC.
        offsetTicks = sign * (offsetHours * 3600LL + offsetMinutes * 60LL) * kTicksPerSecond;
        kind = Kind::Utc;
    }
    if (!in.AtEnd()) return std::nullopt;

    auto result = FromParts(year, month, day, hour, minute, second, fraction, kind);
    if (!result) return std::nullopt;
    const std::int64_t utcTicks = result->ticks - offsetTicks;
    // The offset can push a valid date out of range: 0001-01-01T00:00+01:00 would start before the
    // first tick.
    if (utcTicks < 0 || utcTicks > kMaxTicks) return std::nullopt;
    return DateTime(utcTicks, kind);
}

std::string DateTime::ToFileStamp() const {
    const std::string text = ToRoundTripString();  // yyyy-MM-ddTHH:mm:ss...
    std::string stamp;
    // The first 19 characters reach to the seconds, so a fraction and the "Z" stay out. Index 9 is
    // the last digit of the day, where the dash between date and time goes.
    for (std::size_t i = 0; i < 19 && i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') stamp += c;
        if (i == 9) stamp += '-';
    }
    return stamp;
}
