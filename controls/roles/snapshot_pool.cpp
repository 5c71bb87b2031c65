#include "controls/roles/snapshot_pool.h"

#include "controls/roles/stored_item.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace {

// Every block starts with this header; the snapshot follows it, 16 bytes in
// so that it keeps the alignment of the block.
struct Header {
    std::atomic<std::uintptr_t> next{0};
    std::int32_t sizeClass = -1;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(Header) <= kHeader);

// A free list without a lock (a Treiber stack). Its head packs the block's
// address with a counter that changes at every pop, so a block taken and
// given back between another thread's read and its exchange is noticed.
class CFreeList {
public:
    void push(Header* h) {
        std::uint64_t old = head.load(std::memory_order_relaxed);
        for (;;) {
            h->next.store(std::uintptr_t(unpack(old)), std::memory_order_relaxed);
            if (head.compare_exchange_weak(old, pack(h, tagOf(old)), std::memory_order_release,
                                           std::memory_order_relaxed))
                break;
        }
        count.fetch_add(1, std::memory_order_relaxed);
    }
    Header* pop() {
        std::uint64_t old = head.load(std::memory_order_acquire);
        for (;;) {
            Header* h = unpack(old);
            if (h == nullptr) return nullptr;
            auto* next = reinterpret_cast<Header*>(h->next.load(std::memory_order_relaxed));
            if (head.compare_exchange_weak(old, pack(next, tagOf(old) + 1), std::memory_order_acquire,
                                           std::memory_order_acquire)) {
                count.fetch_sub(1, std::memory_order_relaxed);
                return h;
            }
        }
    }
    std::size_t size() const {
        const std::ptrdiff_t n = count.load(std::memory_order_relaxed);
        return n > 0 ? std::size_t(n) : 0;
    }
    // Only while no other thread uses the list.
    void clear() {
        head.store(0, std::memory_order_relaxed);
        count.store(0, std::memory_order_relaxed);
    }

private:
    // 32-bit targets: address and counter side by side. 64-bit targets keep
    // user addresses below 2^48, which leaves 16 bits for the counter.
    static constexpr int kAddressBits = sizeof(void*) == 4 ? 32 : 48;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t(1) << kAddressBits) - 1;
    static std::uint64_t pack(Header* h, std::uint64_t tag) {
        return (std::uint64_t(reinterpret_cast<std::uintptr_t>(h)) & kAddressMask) | (tag << kAddressBits);
    }
    static Header* unpack(std::uint64_t v) {
        return reinterpret_cast<Header*>(std::uintptr_t(v & kAddressMask));
    }
    static std::uint64_t tagOf(std::uint64_t v) { return v >> kAddressBits; }

    std::atomic<std::uint64_t> head{0};
    std::atomic<std::ptrdiff_t> count{0};
};

// Blocks are made in chunks, listed so that they can be given back.
struct Chunk {
    Chunk* next;
};

struct Pool {
    std::array<CFreeList, CSnapshotPool::kClasses> lists;
    // Guarded by growing.
    std::array<std::size_t, CSnapshotPool::kClasses> promised{};
    std::atomic<Chunk*> chunks{nullptr};
    std::atomic<std::size_t> made{0};
    std::atomic<std::size_t> shortfalls{0};
    std::mutex growing;

    // At the end of the process, or when a host unloads the plug-in: the
    // chunks go back to the system once every block is free again (a
    // snapshot still alive keeps them all).
    ~Pool() {
        std::size_t free = 0;
        for (const auto& l : lists) free += l.size();
        if (free != made.load()) return;
        for (Chunk* c = chunks.exchange(nullptr); c != nullptr;) {
            Chunk* next = c->next;
            ::operator delete(c);
            c = next;
        }
        for (auto& l : lists) l.clear();
        made.store(0);
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

int classFor(std::size_t size) {
    std::size_t block = CSnapshotPool::kSmallest;
    for (int c = 0; c < CSnapshotPool::kClasses; ++c, block *= 2)
        if (size <= block) return c;
    return -1;
}

std::size_t blockBytes(int c) {
    return kHeader + (CSnapshotPool::kSmallest << c);
}

void grow(int c, std::size_t count) {
    Pool& p = pool();
    const std::size_t bytes = blockBytes(c);
    auto* raw = static_cast<unsigned char*>(::operator new(sizeof(Chunk) + 16 + bytes * count));
    auto* chunk = new (raw) Chunk{p.chunks.load(std::memory_order_relaxed)};
    while (!p.chunks.compare_exchange_weak(chunk->next, chunk, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
    p.made.fetch_add(count, std::memory_order_relaxed);
    unsigned char* first = raw + ((sizeof(Chunk) + 15) / 16) * 16;
    for (std::size_t i = 0; i < count; ++i) {
        auto* h = new (first + i * bytes) Header;
        h->sizeClass = c;
        p.lists[std::size_t(c)].push(h);
    }
}

} // namespace

void* CSnapshotPool::allocate(std::size_t size) {
    const int c = classFor(size);
    if (c < 0) {
        auto* h = new (::operator new(kHeader + size)) Header;
        return reinterpret_cast<unsigned char*>(h) + kHeader;
    }
    Pool& p = pool();
    Header* h = p.lists[std::size_t(c)].pop();
    while (h == nullptr) {
        p.shortfalls.fetch_add(1, std::memory_order_relaxed);
        grow(c, 16);
        h = p.lists[std::size_t(c)].pop();
    }
    return reinterpret_cast<unsigned char*>(h) + kHeader;
}

void CSnapshotPool::deallocate(void* block, std::size_t size) {
    if (block == nullptr) return;
    auto* h = reinterpret_cast<Header*>(static_cast<unsigned char*>(block) - kHeader);
    if (classFor(size) < 0) {
        h->~Header();
        ::operator delete(h);
        return;
    }
    pool().lists[std::size_t(h->sizeClass)].push(h);
}

int CSnapshotPool::classOf(const CSnapshot* s) {
    if (s == nullptr) return -1;
    // The dynamic type's size decides; only the snapshot itself knows it,
    // so the header written at the block's making is read instead.
    const auto* h = reinterpret_cast<const Header*>(
        reinterpret_cast<const unsigned char*>(dynamic_cast<const void*>(s)) - kHeader);
    return h->sizeClass;
}

void CSnapshotPool::ensureFree(int c, std::size_t count) {
    if (c < 0 || c >= kClasses) return;
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.growing);
    const std::size_t now = p.lists[std::size_t(c)].size();
    if (now < count) grow(c, count - now);
}

void CSnapshotPool::promise(int c, std::ptrdiff_t delta) {
    if (c < 0 || c >= kClasses) return;
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.growing);
    std::size_t& total = p.promised[std::size_t(c)];
    total = delta < 0 && std::size_t(-delta) > total ? 0 : std::size_t(std::ptrdiff_t(total) + delta);
    const std::size_t now = p.lists[std::size_t(c)].size();
    if (now < total) grow(c, total - now);
}

std::size_t CSnapshotPool::freeCount(int c) {
    if (c < 0 || c >= kClasses) return 0;
    return pool().lists[std::size_t(c)].size();
}

std::size_t CSnapshotPool::shortfalls() {
    return pool().shortfalls.load(std::memory_order_relaxed);
}
