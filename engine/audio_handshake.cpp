/*
 * Raises the hold flag, then waits out running processing and drawing.
 */
#include "engine/audio_handshake.h"

#include "platform/sys/clock.h"

void CAudioHandshake::holdAndWait() {
    holdAudio.store(true);
    while (inProcess.load() || drawing.load()) vx::sys::sleepMs(10);
}
