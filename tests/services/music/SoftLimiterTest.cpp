/*
 * Checks that SoftLimit keeps quiet samples as they are, holds loud ones within full scale,
 * preserves the sign and never falls as its input grows.
 */
#include "services/music/SoftLimiter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SoftLimiter, QuietSamplesPassAndLoudOnesBendBelowFullScale) {
    struct Case {
        float in;
        float low;
        float high;
    };
    // Up to the knee (0.8) the sample is untouched; past it, it stays under 1 however loud.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{0.5f, 0.5f, 0.5f}, Case{0.8f, 0.8f, 0.8f}, Case{0.9f, 0.85f, 0.9f},
                          Case{1.0f, 0.9f, 1.0f}, Case{4.0f, 0.99f, 1.0f}, Case{1000.0f, 0.99f, 1.0f}}) {
        for (const float sign : {1.0f, -1.0f}) {
            const float out = SoftLimit(sign * c.in);
            EXPECT_GE(std::fabs(out), c.low) << sign * c.in;
            EXPECT_LE(std::fabs(out), c.high) << sign * c.in;
            // signbit also tells the two zeros apart: an input of -0.0 must come out as -0.0.
            EXPECT_EQ(std::signbit(out), std::signbit(sign * c.in)) << sign * c.in;
        }
    }
}

TEST(SoftLimiter, LouderInIsNeverQuieterOut) {
    float previous = 0.0f;
    // The fine steps cross the knee at 0.8, where a badly joined curve would drop. Equal
    // neighbours are allowed.
    for (float in = 0.0f; in < 3.0f; in += 0.001f) {
        const float out = SoftLimit(in);
        EXPECT_GE(out, previous) << in;
        previous = out;
    }
}
