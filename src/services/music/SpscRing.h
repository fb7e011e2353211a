#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

// A fixed-size queue between one producer thread and one consumer thread.
// Neither side ever blocks or allocates: a full queue refuses the push.
template <typename T, std::size_t Capacity>
class SpscRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity must be a power of two");

public:
    // Producer side.
    bool Push(const T& pItem) {
        const std::size_t tail = write.load(std::memory_order_relaxed);
        if (tail - read.load(std::memory_order_acquire) == Capacity) return false;
        tabItems[tail & (Capacity - 1)] = pItem;
        write.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    std::optional<T> Pop() {
        const std::size_t head = read.load(std::memory_order_relaxed);
        if (head == write.load(std::memory_order_acquire)) return std::nullopt;
        T item = tabItems[head & (Capacity - 1)];
        read.store(head + 1, std::memory_order_release);
        return item;
    }

private:
    std::array<T, Capacity> tabItems{};
    alignas(64) std::atomic<std::size_t> write{0};
    alignas(64) std::atomic<std::size_t> read{0};
};
