#pragma once

// Counts the allocations of a test or benchmark program by replacing its global operator new:
// while `counting` is set, every allocation adds one to `allocations`. Include it from exactly
// one source file of a program (the replacements are ordinary definitions; the language does
// not allow them inline). Code that allocates through its own functions (Bullet) can add to
// `allocations` from a hook of its own.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace allocation_count {
inline std::atomic<bool> counting{false};
inline std::atomic<size_t> allocations{0};
} // namespace allocation_count

// The replacements pair malloc with free on purpose; GCC cannot see that they replace the
// global operators and warns about every inlined new and delete of the including file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(size_t size) {
    if (allocation_count::counting.load(std::memory_order_relaxed)) {
        allocation_count::allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
// The no-throw forms too (the standard library's temporary buffers use them): every form left
// to the runtime would pair its own allocation with the free above.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (allocation_count::counting.load(std::memory_order_relaxed)) {
        allocation_count::allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size ? size : 1);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
