/*
 * Pins down when two colours count as equal: a parameterised test puts single and combined channel
 * differences just inside and just outside the limit, and a plain test sets this tolerant
 * comparison against IsIdentical.
 */
#include <gtest/gtest.h>

#include "engine/Color.h"

namespace {
struct ColorCase {
    const char* name;
    Color other;
    bool equal;
};

class ColorEquality : public ::testing::TestWithParam<ColorCase> {};

// Against black with no alpha: the squared distance is the sum of the squares
// of the other colour's components, compared with 1e-10 (9.99999944e-11 in
// single precision).
TEST_P(ColorEquality, SquaredDistanceBelowOneTenBillionth) {
    const Color base{0, 0, 0, 0};
    EXPECT_EQ(base == GetParam().other, GetParam().equal);
    // Swapping the operands must not change the answer.
    EXPECT_EQ(GetParam().other == base, GetParam().equal);
}

// One channel of 9.9e-6 squares to 9.80e-11, inside; 1.01e-5 gives 1.02e-10, outside. Four
// channels of 4.99e-6 add up to 9.96e-11, four of 5.01e-6 to 1.004e-10.
INSTANTIATE_TEST_SUITE_P(Engine, ColorEquality,
                         ::testing::Values(ColorCase{"Same", {0, 0, 0, 0}, true}, ColorCase{"OneChannelJustInside", {9.9e-6f, 0, 0, 0}, true},
                                           ColorCase{"OneChannelJustOutside", {1.01e-5f, 0, 0, 0}, false},
                                           ColorCase{"FourChannelsJustInside", {4.99e-6f, 4.99e-6f, 4.99e-6f, 4.99e-6f}, true},
                                           ColorCase{"FourChannelsJustOutside", {5.01e-6f, 5.01e-6f, 5.01e-6f, 5.01e-6f}, false},
                                           ColorCase{"AlphaCounts", {0, 0, 0, 1e-5f}, false}),
                         [](const auto& pInfo) { return std::string(pInfo.param.name); });

TEST(Color, TextRoundTripComparesEqualButNotIdentical) {
    const Color pot{0.2f, 0.4f, 0.6f, 1.0f};
    // Red is off by about 1e-7, whose square of 1e-14 is far below the limit, yet the stored
    // values differ.
    const Color readBack{0.2000001f, 0.4f, 0.6f, 1.0f};
    EXPECT_TRUE(pot == readBack);
    EXPECT_FALSE(pot.IsIdentical(readBack));
    EXPECT_FALSE(pot == Color::White());
}
}  // namespace
