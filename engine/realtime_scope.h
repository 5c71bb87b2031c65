#pragma once

// Marks the code run inside it as real time for the real-time sanitizer
// build (VX_RTSAN): an allocation, lock, wait or system call made there is
// reported and stops the process. Every other build compiles it to nothing.
#if defined(VX_RTSAN)
extern "C" void __rtsan_realtime_enter();
extern "C" void __rtsan_realtime_exit();
#endif

class CRealtimeScope {
public:
    enum Kind {
        // A block or its events: the calling thread is the audio thread.
        kAudioEntry,
        // A host call that is real time only on a thread that has run blocks.
        kOnAudioThread
    };

#if defined(VX_RTSAN)
    explicit CRealtimeScope(Kind kind) {
        // Set before entering: the first touch of a thread-local may allocate.
        if (kind == kAudioEntry) audioThread = true;
        active = audioThread;
        if (active) __rtsan_realtime_enter();
    }
    ~CRealtimeScope() {
        if (active) __rtsan_realtime_exit();
    }
#else
    explicit CRealtimeScope(Kind) {}
#endif
    CRealtimeScope(const CRealtimeScope&) = delete;
    CRealtimeScope& operator=(const CRealtimeScope&) = delete;

private:
#if defined(VX_RTSAN)
    static inline thread_local bool audioThread = false;
    bool active = false;
#endif
};
