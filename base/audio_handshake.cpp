/*
 * Stores the hold before polling either busy flag, so work that begins later sees it and backs
 * out.
 */
#include "base/audio_handshake.h"

#include "platform/sys/clock.h"

#include <thread>

void CAudioHandshake::holdAndWait() {
    holdAudio.store(true);
    constexpr int kSpins = 2000;
    for (int i = 0; inProcess.load() || drawing.load(); ++i) {
        if (i < kSpins)
            std::this_thread::yield();
        else
            vx::sys::sleepMs(1);
    }
}
