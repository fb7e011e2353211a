// The store's limit counters, on the store a server made: a seeded random
// history checked step by step against a plain model, and one subject counted
// from many connections at once.
#include <atomic>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include "AccountStore.h"
#include "ConnectionPool.h"
#include "ServerTestBase.h"
#include "SqlTransaction.h"

namespace {

class LimitCountersTest : public ServerTestBase {
protected:
    // What the counters must do: a window starts with the first attempt after
    // the last one ended; every attempt counts; a give-back takes one off.
    struct Model {
        struct Counter {
            // Set by the attempt that opens the window and left alone by later ones, so the window
            // never slides.
            std::int64_t start = 0;
            std::int64_t count = 0;
        };
        std::map<std::string, Counter> counters;

        AccountStore::Attempt Count(const std::string& pSubject, std::int64_t pNow, std::int64_t pWindow,
                                    std::int64_t pLimit) {
            auto found = counters.find(pSubject);
            // A window ends exactly pWindow after its start. With start 1000000 and a window of
            // 60, an attempt at 1000059 still counts in it, while one at 1000060 opens a new
            // window.
            if (found == counters.end() || found->second.start <= pNow - pWindow) {
                counters[pSubject] = Counter{pNow, 1};
            } else {
                // Refused attempts count too. With a limit of 4, a fifth attempt is refused and
                // leaves the count at 5; one give-back makes it 4, and the next attempt is refused
                // again.
                ++found->second.count;
            }
            const Counter& counter = counters[pSubject];
            return AccountStore::Attempt{counter.count <= pLimit, counter.start + pWindow};
        }
        void GiveBack(const std::string& pSubject) {
            auto found = counters.find(pSubject);
            // The count stops at zero and the counter keeps its start, so a later attempt in that
            // window still gets the old end. Clear drops the start as well.
            if (found != counters.end() && found->second.count > 0) --found->second.count;
        }
        void Clear(const std::string& pSubject) { counters.erase(pSubject); }
    };
};
TESSARY_ON_BOTH_STORES(LimitCountersTest);

TEST_P(LimitCountersTest, ARandomHistoryCountsAsTheModelDoes) {
    // Each run plays a different history; putting the printed seed here replays a failed one.
    const unsigned seed = std::random_device{}();
    std::printf("LimitCountersTest seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ConnectionPool pool(DatabaseAddress(*server), 1);
    auto connection = pool.Acquire();
    AccountStore store(*connection);
    Model model;
    const std::vector<std::string> subjects = {"login:a@example.org", "login-from:10.0.0.1", "tickets:acc",
                                               "mails-for:10.0.0.2"};
    std::int64_t now = 1'000'000;
    constexpr std::int64_t kWindow = 60;
    constexpr std::int64_t kLimit = 4;
    for (int step = 0; step < 3000; ++step) {
        const std::string& subject = subjects[random() % subjects.size()];
        // Six steps in ten count an attempt, two give one back, one clears and one moves time on.
        const unsigned choice = random() % 10;
        SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
        if (choice < 6) {
            const auto stored = store.CountAttempt(subject, now, kWindow, kLimit);
            const auto expected = model.Count(subject, now, kWindow, kLimit);
            ASSERT_EQ(stored.allowed, expected.allowed) << "step " << step << " " << subject;
            ASSERT_EQ(stored.windowEnd, expected.windowEnd) << "step " << step << " " << subject;
        } else if (choice < 8) {
            store.GiveBackAttempt(subject);
            model.GiveBack(subject);
        } else if (choice < 9) {
            store.ClearAttempts(subject);
            model.Clear(subject);
        } else {
            // Time moves by 0 to 39, less than a window, so ending one takes at least two such
            // steps and counts can build up past the limit.
            now += static_cast<std::int64_t>(random() % 40);
        }
        transaction.Commit();
    }
}

TEST_P(LimitCountersTest, ConnectionsCountingOneSubjectAtOncePassNoMoreThanTheLimit) {
    constexpr int kThreads = 8;
    constexpr int kAttempts = 40;
    constexpr std::int64_t kLimit = 37;
    // Each thread holds its connection until its loop is done, so the pool needs one for each of
    // them.
    ConnectionPool pool(DatabaseAddress(*server), kThreads, StoreLimits{30000, 30000});
    std::atomic<int> allowed{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            auto connection = pool.Acquire();
            AccountStore store(*connection);
            // No thread starts counting until all eight hold a connection, which makes their
            // transactions overlap.
            ++ready;
            while (ready < kThreads) std::this_thread::yield();
            for (int a = 0; a < kAttempts; ++a) {
                SqlTransaction transaction(*connection, SqlTransaction::Kind::Write);
                // The time is fixed, so all 320 attempts fall in one window.
                if (store.CountAttempt("login:target@example.org", 1'000'000, 900, kLimit).allowed) ++allowed;
                transaction.Commit();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // Exactly 37 must pass: more would mean that two connections worked from the same count, fewer
    // that an attempt was refused too early.
    EXPECT_EQ(allowed, kLimit);
}

}  // namespace
