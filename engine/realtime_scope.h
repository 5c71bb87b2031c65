#pragma once

// Marks the code run inside it as real time for the real-time sanitizer
// build (VX_RTSAN): an allocation, lock, wait or system call made there is
// reported and stops the process. In every build an audio entry marks its
// thread as the audio thread (CAudioThread).
#include "controls/roles/audio_thread.h"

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
        // Marked before entering: the first touch of a thread-local may allocate.
        if (kind == kAudioEntry) CAudioThread::mark();
        active = CAudioThread::current();
        if (active) __rtsan_realtime_enter();
    }
    ~CRealtimeScope() {
        if (active) __rtsan_realtime_exit();
    }
#else
    explicit CRealtimeScope(Kind kind) {
        if (kind == kAudioEntry) CAudioThread::mark();
    }
#endif
    CRealtimeScope(const CRealtimeScope&) = delete;
    CRealtimeScope& operator=(const CRealtimeScope&) = delete;

private:
#if defined(VX_RTSAN)
    bool active = false;
#endif
};
