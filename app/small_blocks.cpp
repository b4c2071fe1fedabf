// The program's blocks up to a megabyte: every `new` is served from slabs of one size each (16-byte
// steps up to 256 bytes, then four sizes to each doubling), taken from one span of addresses
// reserved at the first allocation, and a freed block goes on its thread's list for that size, to
// be handed out next. A battle command builds a few tens of thousands of small nodes (parsed
// assets, templates, soldiers) in a few milliseconds and a fight makes and frees thousands more:
// through the C library's allocator each of those cost about a hundred instructions, a quarter of
// the set-up; here the usual one is a handful. Nothing is given back to the system before the
// exit, which takes the span whole.
//
// The span is only reserved: its pages cost nothing until a slab is first written. Where the
// system refuses it (a strict memory limit), or once it is used up, blocks come from malloc, and
// a block is freed by whoever made it: the span's addresses tell the two apart. Bigger blocks and
// over-aligned ones always go to the C library.
//
// Built into the desktop program only; the sanitised builds keep the allocator their checks
// replace, and the tests and benches keep the C library's.

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kGrain = 16;      // the alignment a plain new promises
constexpr size_t kSmallest = 256;  // sizes up to it step by the grain
constexpr size_t kSmallSizes = kSmallest / kGrain;
constexpr size_t kLargest = size_t(1) << 20;
constexpr size_t kSizes = kSmallSizes + 4 * (std::bit_width(kLargest - 1) - std::bit_width(kSmallest - 1));
constexpr size_t kSlab = size_t(64) << 10;
constexpr size_t kSpan = size_t(4) << 30;  // addresses only: a page is backed once written
constexpr size_t kSlabs = kSpan / kSlab;
constexpr size_t kLargePage = size_t(2) << 20;

// Trivial, so a thread's lists need no set-up and nothing runs at its exit (a thread's unused
// blocks stay where they are).
struct Lists {
    void* freed[kSizes];
    char* next[kSizes];
    char* end[kSizes];
};
thread_local Lists tLists;

char* gSpan = nullptr;
std::atomic<bool> gReserved{false};
std::atomic<size_t> gUsed{0};
uint8_t gSizeOfSlab[kSlabs];  // the size index of each slab handed out

char* reserveSpan() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Set on a boundary of the system's large pages and marked for them: a set-up that fills
        // two megabytes of slabs then takes one page fault instead of five hundred.
        void* span = ::mmap(nullptr, kSpan + kLargePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (span != MAP_FAILED) {
            const uintptr_t at = (reinterpret_cast<uintptr_t>(span) + kLargePage - 1) & ~(kLargePage - 1);
            gSpan = reinterpret_cast<char*>(at);
            ::madvise(gSpan, kSpan, MADV_HUGEPAGE);
        }
        gReserved.store(true, std::memory_order_release);
    });
    return gSpan;
}

char* span() {
    if (__builtin_expect(gReserved.load(std::memory_order_acquire), 1)) return gSpan;
    return reserveSpan();
}

// Above the small sizes, four sizes to each doubling (320, 384, 448, 512, 640, ...): a block is
// never more than a quarter bigger than asked.
constexpr size_t sizeIndex(size_t n) {
    if (n <= kSmallest) return n == 0 ? 0 : (n - 1) / kGrain;
    const size_t bits = std::bit_width(n - 1), half = size_t(1) << (bits - 1);
    return kSmallSizes + (bits - std::bit_width(kSmallest)) * 4 + ((n - 1 - half) >> (bits - 3));
}
constexpr size_t blockSize(size_t index) {
    if (index < kSmallSizes) return (index + 1) * kGrain;
    const size_t step = index - kSmallSizes, bits = std::bit_width(kSmallest) + step / 4;
    return (size_t(1) << (bits - 1)) + (step % 4 + 1) * (size_t(1) << (bits - 3));
}
static_assert(sizeIndex(kSmallest + 1) == kSmallSizes && blockSize(kSmallSizes) == kSmallest + kSmallest / 4);
static_assert(sizeIndex(2 * kSmallest) == kSmallSizes + 3 && blockSize(kSmallSizes + 3) == 2 * kSmallest);
static_assert(sizeIndex(kLargest) == kSizes - 1 && blockSize(kSizes - 1) == kLargest);

// A new slab for blocks of one size (as big as one block, for those over a slab), or none when
// the span is missing or used up.
[[gnu::noinline]] void* takeFromNewSlab(size_t index) {
    char* base = span();
    if (!base) return nullptr;
    // Whole slabs, so that no slab holds blocks of two sizes.
    const size_t size = blockSize(index), bytes = (size + kSlab - 1) / kSlab * kSlab;
    const size_t at = gUsed.fetch_add(bytes, std::memory_order_relaxed);
    if (at >= kSpan || kSpan - at < bytes) return nullptr;
    for (size_t slab = at / kSlab; slab < (at + bytes) / kSlab; ++slab) gSizeOfSlab[slab] = uint8_t(index);
    Lists& lists = tLists;
    lists.next[index] = base + at + size;
    lists.end[index] = base + at + bytes;
    return base + at;
}

[[gnu::noinline]] void* takeOrThrowSlowly(size_t n) {
    for (;;) {
        void* block = n <= kLargest ? takeFromNewSlab(sizeIndex(n)) : nullptr;
        if (!block) block = std::malloc(n == 0 ? 1 : n);
        if (block) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

// The usual case inline: a freed block of the size, or the next one of its slab.
inline void* takeOrThrow(size_t n) {
    if (n <= kLargest) {
        const size_t index = sizeIndex(n);
        Lists& lists = tLists;
        if (void* block = lists.freed[index]) {
            lists.freed[index] = *static_cast<void**>(block);
            return block;
        }
        const size_t size = blockSize(index);
        if (size_t(lists.end[index] - lists.next[index]) >= size) {
            void* block = lists.next[index];
            lists.next[index] += size;
            return block;
        }
    }
    return takeOrThrowSlowly(n);
}

inline void give(void* block) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(gSpan);
    if (offset < kSpan && gSpan) {
        Lists& lists = tLists;
        const size_t index = gSizeOfSlab[offset / kSlab];
        *static_cast<void**>(block) = lists.freed[index];
        lists.freed[index] = block;
        return;
    }
    std::free(block);
}

}  // namespace

void* operator new(size_t n) {
    return takeOrThrow(n);
}
void* operator new[](size_t n) {
    return takeOrThrow(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return takeOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return takeOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, size_t) noexcept {
    give(p);
}
void operator delete[](void* p, size_t) noexcept {
    give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    give(p);
}
