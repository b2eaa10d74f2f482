// The program's global allocation functions: every form of operator new and new[] (plain,
// nothrow, aligned, aligned nothrow) ends the process through report_allocation_failure when the
// system refuses the memory, instead of throwing std::bad_alloc or returning null; the program
// never expects either. The matching operator delete and delete[] forms (plain, sized, aligned,
// sized aligned, nothrow) are replaced too, so that every block goes back to the allocator that
// made it (aligned blocks on Windows need _aligned_free).
//
// Linked into executables as an object library, so the linker always takes these definitions
// over the C++ runtime's. Sanitizer builds leave it out (KANDREL_REPLACE_ALLOCATOR=OFF): they
// bring allocation functions of their own. The benchmarks build it once more with
// KANDREL_COUNT_ALLOCATIONS, which tells every block asked for to on_allocation().

#include <cstdlib>
#include <new>

#include "support/fatal/allocation_failure.hpp"

#if defined(KANDREL_COUNT_ALLOCATIONS)
#include "support/fatal/allocation_hook.hpp"
#endif

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {

// Every form of operator new comes through here once per block.
void note_allocation() noexcept {
#if defined(KANDREL_COUNT_ALLOCATIONS)
    kandrel::fatal::on_allocation();
#endif
}

void* allocate(std::size_t size) noexcept {
    note_allocation();
    // A zero-byte request still gets a block of its own.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        kandrel::fatal::report_allocation_failure(size);
    }
    return block;
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) noexcept {
    note_allocation();
    auto bytes = static_cast<std::size_t>(alignment);
    const std::size_t request = size == 0 ? 1 : size;
    void* block = nullptr;
#if defined(_WIN32)
    block = _aligned_malloc(request, bytes);
#else
    // posix_memalign wants at least the alignment of a pointer.
    if (bytes < sizeof(void*)) {
        bytes = sizeof(void*);
    }
    if (posix_memalign(&block, bytes, request) != 0) {
        block = nullptr;
    }
#endif
    if (block == nullptr) {
        kandrel::fatal::report_allocation_failure(size);
    }
    return block;
}

void release(void* block) noexcept {
    std::free(block);
}

void release_aligned(void* block) noexcept {
#if defined(_WIN32)
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace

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
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    release_aligned(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    release_aligned(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    release_aligned(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    release_aligned(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    release_aligned(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    release_aligned(block);
}
