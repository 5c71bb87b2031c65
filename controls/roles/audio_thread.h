#pragma once

// Which thread runs the host's blocks. The host's audio entry points mark
// their thread; code that would wait for the user-interface side asks, so
// that on the audio thread it hands its work over instead.
class CAudioThread {
public:
    // [audio]
    static void mark() { audio = true; }
    // [any]
    static bool current() { return audio; }

private:
    static inline thread_local bool audio = false;
};
