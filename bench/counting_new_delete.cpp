// Global allocation functions that count every block a thread asks for, so that a benchmark
// can report how many allocations a piece of work made. A refused request ends the process as
// the program's own allocation functions do.

#include <cstdlib>
#include <new>

#include "bench/allocation_count.hpp"
#include "support/fatal/allocation_failure.hpp"

namespace {

thread_local std::uint64_t allocations = 0;

void* allocate(std::size_t size) noexcept {
    ++allocations;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        kandrel::fatal::report_allocation_failure(size);
    }
    return block;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    ++allocations;
    std::size_t bytes = static_cast<std::size_t>(alignment);
    if (bytes < sizeof(void*)) {
        bytes = sizeof(void*);
    }
    void* block = nullptr;
    if (posix_memalign(&block, bytes, size == 0 ? 1 : size) != 0) {
        kandrel::fatal::report_allocation_failure(size);
    }
    return block;
}

}  // namespace

namespace kandrel::bench {

std::uint64_t allocations_on_this_thread() noexcept {
    return allocations;
}

}  // namespace kandrel::bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate_aligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, alignment);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
