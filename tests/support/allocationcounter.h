#pragma once

// Counts every byte asked of operator new, exactly and the same at every run.
// It replaces the global operator new and delete, so exactly one source file
// of a program includes it.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace kavalo::testing {

inline std::atomic<long long> liveBytes{0};
inline std::atomic<long long> peakBytes{0};

// Starts a new peak at what is held now; gives what is held now.
inline long long StartPeak()
{
    const long long now = liveBytes.load();
    peakBytes.store(now);
    return now;
}

namespace allocation {

// Each block carries its size in front, so a release knows what it gives back.
constexpr std::size_t Header = alignof(std::max_align_t);

inline void* Allocate(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const long long now = liveBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return block + Header;
}

inline void Release(void* p) noexcept
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - Header;
    liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)));
    std::free(block);
}

} // namespace allocation
} // namespace kavalo::testing

void* operator new(std::size_t size) { return kavalo::testing::allocation::Allocate(size); }
void* operator new[](std::size_t size) { return kavalo::testing::allocation::Allocate(size); }
void operator delete(void* p) noexcept { kavalo::testing::allocation::Release(p); }
void operator delete[](void* p) noexcept { kavalo::testing::allocation::Release(p); }
void operator delete(void* p, std::size_t) noexcept { kavalo::testing::allocation::Release(p); }
void operator delete[](void* p, std::size_t) noexcept { kavalo::testing::allocation::Release(p); }
