// The default waveOut device on Windows: four 16-bit buffers queued in
// turn from a thread of ours, which waits on the device's event.
#ifdef _WIN32
#include "host/audio_output.h"

#include <windows.h>
// mmsystem.h needs windows.h first.
#include <mmsystem.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Blocks in flight at once. With 512 frames at 44100 Hz, four of them hold about 46 ms of sound.
constexpr int kQueued = 4;

// Owns the open device and its event from construction on and closes both in the destructor. The
// worker alone fills buffers, samples and headers while it runs; the destructor touches the
// headers only after joining it.
class CWaveOutput : public CAudioOutput {
public:
    CWaveOutput(HWAVEOUT out, HANDLE done, std::int32_t blockSize, int channelCount, Render r)
        : device(out), ready(done), block(blockSize), render(std::move(r)),
          buffers(std::size_t(channelCount), std::vector<float>(std::size_t(blockSize))) {
        for (auto& b : buffers) outputs.push_back(b.data());
        for (auto& s : samples) s.assign(std::size_t(blockSize) * std::size_t(channelCount), 0);
        worker = std::thread([this] { run(); });
    }
    ~CWaveOutput() override {
        stop.store(true);
        // Wakes the worker from its wait, so the join need not sit out the 200 ms timeout.
        SetEvent(ready);
        worker.join();
        // Hands queued buffers back as done. Unpreparing a header that is still queued would fail,
        // so this comes before the loop and the close.
        waveOutReset(device);
        for (auto& h : headers)
            if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &h, sizeof h);
        waveOutClose(device);
        CloseHandle(ready);
    }
    std::uint64_t blocks() const override { return rendered.load(std::memory_order_relaxed); }
    std::string description() const override { return "the default waveOut device"; }

private:
    void fill(int n) {
        for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
        render(outputs.data(), block);
        rendered.fetch_add(1, std::memory_order_relaxed);
        auto& s = samples[std::size_t(n)];
        interleavePcm16(buffers, block, s.data());
        WAVEHDR& h = headers[std::size_t(n)];
        // Must precede the clearing below, which wipes the PREPARED flag and the state the device
        // needs to release the header. A header on its first use has no flag and skips this.
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device, &h, sizeof h);
        h = WAVEHDR{};
        h.lpData = reinterpret_cast<LPSTR>(s.data());
        h.dwBufferLength = DWORD(s.size() * sizeof(std::int16_t));
        waveOutPrepareHeader(device, &h, sizeof h);
        waveOutWrite(device, &h, sizeof h);
    }
    void run() {
        // Fills the whole queue before the first wait, so sound is already waiting behind the
        // block being played.
        for (int n = 0; n < kQueued; ++n) fill(n);
        while (!stop.load()) {
            // One wake can stand for several finished buffers, since the event does not count its
            // signals. Hence each header's DONE flag is checked below.
            WaitForSingleObject(ready, 200);
            for (int n = 0; n < kQueued && !stop.load(); ++n)
                if (headers[std::size_t(n)].dwFlags & WHDR_DONE) fill(n);
        }
    }

    HWAVEOUT device;
    HANDLE ready;
    std::int32_t block;
    Render render;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
    // Queued headers point into these vectors, so they keep the size given in the constructor.
    std::vector<std::int16_t> samples[kQueued];
    WAVEHDR headers[kQueued]{};
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> rendered{0};
    std::thread worker;
};

} // namespace

std::unique_ptr<CAudioOutput> CAudioOutput::openDevice(int sampleRate, std::int32_t blockSize, int channels,
                                                       Render render) {
    if (channels < 1) return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = WORD(channels);
    format.nSamplesPerSec = DWORD(sampleRate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(channels * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // Auto-reset and initially unsignalled: a successful wait clears it again.
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!done) return nullptr;
    HWAVEOUT out = nullptr;
    if (waveOutOpen(&out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        CloseHandle(done);
        return nullptr;
    }
    return std::make_unique<CWaveOutput>(out, done, blockSize, channels, std::move(render));
}
#endif
