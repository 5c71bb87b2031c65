#pragma once

#include <cstddef>

struct CSnapshot;

// Where every snapshot lives: blocks of a few fixed sizes, made ahead on the
// user-interface side and handed out and taken back without a lock, so a
// pattern recall on the audio thread never reaches the heap. Blocks go back
// to the pool, never to the system, and serve every instance of the process.
class CSnapshotPool {
public:
    static constexpr int kClasses = 9;
    static constexpr std::size_t kSmallest = 64;
    static constexpr std::size_t kLargest = kSmallest << (kClasses - 1);

    // [any] A block for size bytes; one from the heap when its size has no
    // blocks left (or is larger than kLargest).
    static void* allocate(std::size_t size);
    // [any] Gives a block of allocate(size) back.
    static void deallocate(void* p, std::size_t size);

    // [any] The size class s was made in; -1 for none.
    static int classOf(const CSnapshot* s);
    // [ui] Makes blocks until at least count of class c are free.
    static void ensureFree(int c, std::size_t count);
    // [ui] Changes the blocks of class c that a user (a pattern store) may
    // still take where it must not wait, by delta, and makes blocks until
    // all that every user was promised is free.
    static void promise(int c, std::ptrdiff_t delta);
    // [any] Free blocks of class c now.
    static std::size_t freeCount(int c);
    // [any] Blocks made because a class had none free when asked (the
    // audio side must never cause one).
    static std::size_t shortfalls();
};
