/*
 * Holds FloatText's reading and writing of floats against the standard library's from_chars and
 * to_chars, then checks that written text reads back to the same value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/FloatText.h"

namespace {

// The desktop's from_chars is the reference the browser's form must match.
std::optional<float> Reference(const std::string& pText) {
    float value = 0.0f;
    const char* end = pText.data() + pText.size();
    const auto [stop, fault] = std::from_chars(pText.data(), end, value, std::chars_format::general);
    // from_chars stops quietly at the first character it cannot use and accepts "inf" and "nan".
    // Requiring the whole text and a finite value refuses "1,5", "1 " and those words.
    if (fault != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

TEST(FloatText, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    for (const std::string text : {"0", "1", "-1", "0.25", ".5", "5.", "1e-05", "1E-05", "2.5e+3", "-0", "0.1",
                                   "0.333333343", "1e-40", "16777217", "123456789012345678901234567890",
                                   "", "-", ".", "e5", "1e", "1e+", "+1", " 1", "1 ", "1,5", "0x10", "inf", "nan",
                                   "1e39", "-1e39", "1.2.3", "1e5.5", "--1"}) {
        SCOPED_TRACE(text);
        const auto reference = Reference(text);
        const auto read = FloatText::Read(text);
        // An ASSERT, since the comparison below dereferences both results and needs them to agree
        // on holding a value.
        ASSERT_EQ(read.has_value(), reference.has_value());
        if (read) {
            EXPECT_EQ(*read, *reference);
        }
    }
}

TEST(FloatText, WritesLikeToCharsGeneralForm) {
    for (const float value : {0.0f, 1.0f, -1.0f, 0.25f, 0.1f, 1.0f / 3.0f, 0.0001f, 0.00001f, 0.000012345678f,
                              123456789.0f, 1234567.0f, 0.9999999f, 3.0e-30f}) {
        char buffer[48];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
        // to_chars writes no terminating zero, so the string's end is taken from the returned
        // pointer.
        EXPECT_EQ(FloatText::Write(value, 7), std::string(buffer, result.ptr)) << value;
    }
}

TEST(FloatText, WrittenTextReadsBackToTheSameFloat) {
    for (const float value : {0.2f, 0.7137255f, 1.0f / 255.0f, 0.5019608f}) {
        // Nine significant digits are enough to tell any two floats apart, which is why exact
        // equality can be asked for.
        const auto back = FloatText::Read(FloatText::Write(value, 9));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, value);
    }
}
