/*
 * Tests a fixed-size queue between one producer and one consumer, first for its limits on a single
 * thread, then for order across two.
 */
#include <gtest/gtest.h>

#include <thread>

#include "services/music/SpscRing.h"

TEST(SpscRing, AFullRingRefusesAndAnEmptyOneAnswersNothing) {
    SpscRing<int, 4> ring;
    EXPECT_FALSE(ring.Pop());
    // All four slots can be filled; none is kept back.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.Push(i));
    EXPECT_FALSE(ring.Push(4));
    EXPECT_EQ(ring.Pop(), 0);
    EXPECT_TRUE(ring.Push(4));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(ring.Pop(), i);
    EXPECT_FALSE(ring.Pop());
}

TEST(SpscRing, EveryItemCrossesBetweenThreadsOnceAndInOrder) {
    constexpr int count = 200000;
    SpscRing<int, 64> ring;
    std::thread producer([&] {
        // A refused push leaves i as it was, so the same number is tried again and none is
        // skipped.
        for (int i = 0; i < count;) {
            if (ring.Push(i)) ++i;
            else std::this_thread::yield();
        }
    });
    int expected = 0;
    bool inOrder = true;
    while (expected < count) {
        if (const auto item = ring.Pop()) inOrder &= *item == expected++;
        else std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(ring.Pop());
}
