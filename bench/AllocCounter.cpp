/*
 * Replaces the global operator new and delete with versions built on malloc and free, and counts
 * successful allocations in one process-wide atomic. The operators at the end forward to four
 * helpers: plain or aligned, throwing or returning null. The counter is never reset, so callers
 * read it before and after the code they measure and take the difference.
 */
#include "AllocCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialised, so allocations by static constructors elsewhere are already counted.
// Relaxed order is enough because the number guards no other data.
std::atomic<uint64_t> g_allocations{0};

void* allocate(std::size_t size) {
    // malloc(0) may return null, which the loop would take for exhausted memory; operator new must
    // return a non-null pointer even then.
    if (size == 0) size = 1;
    for (;;) {
        if (void* p = std::malloc(size)) {
            g_allocations.fetch_add(1, std::memory_order_relaxed);
            return p;
        }
        // A handler may free memory and return, so the loop tries again, or throw to leave it.
        // Failed attempts are not counted.
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (size == 0) size = 1;
    std::size_t alignment = static_cast<std::size_t>(align);
    // posix_memalign rejects alignments below the pointer size: with 8-byte pointers, a request
    // for 4 is raised to 8.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, alignment, size) == 0) {
            g_allocations.fetch_add(1, std::memory_order_relaxed);
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// Uses the throwing version so the new-handler still gets its turn. An exception escaping a
// noexcept function would end the program, so all become null.
void* allocateNoThrow(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* allocateAlignedNoThrow(std::size_t size, std::align_val_t align) noexcept {
    try {
        return allocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

namespace bench {

uint64_t allocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

bool allocationCounterWorks() {
    // One of each kind of operator new; each must move the counter by exactly one.
    struct alignas(64) Wide {
        char bytes[64];
    };
    bool ok = true;
    auto expectOne = [&ok](auto&& make) {
        // The counter covers every thread: an allocation elsewhere between the two reads makes the
        // difference 2 and fails the check.
        const uint64_t before = allocationCount();
        make();
        ok = ok && allocationCount() - before == 1;
    };
    expectOne([] {
        int* p = new int(7);
        // Without this the compiler may remove the matched new and delete, and the counter would
        // stand still.
        benchmark::DoNotOptimize(p);
        delete p;
    });
    expectOne([] {
        int* p = new int[16];
        benchmark::DoNotOptimize(p);
        delete[] p;
    });
    expectOne([] {
        int* p = new (std::nothrow) int(7);
        benchmark::DoNotOptimize(p);
        delete p;
    });
    // An alignment of 64 exceeds the usual default for new, so the align_val_t overload is chosen.
    expectOne([] {
        Wide* p = new Wide();
        benchmark::DoNotOptimize(p);
        delete p;
    });
    expectOne([] {
        Wide* p = new Wide[2];
        benchmark::DoNotOptimize(p);
        delete[] p;
    });
    return ok;
}

bool runCountedBenchmarks(int& argc, char** argv) {
    // Takes the flags it knows out of argv, so what remains is unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    if (!allocationCounterWorks()) {
        std::printf("allocation check: the counting operator new is not in use\n");
        return false;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

}  // namespace bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAlignedNoThrow(size, align);
}

// malloc and posix_memalign memory are both released with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// The nothrow forms run when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
