// The default ALSA device on Linux: interleaved 16-bit frames written from
// a thread of ours; the device's own pace keeps real time.
#ifndef _WIN32
#include "host/audio_output.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A machine without a sound device is no error worth ALSA's own message:
// the silent clock takes over and says so.
void quiet(const char*, int, const char*, int, const char*, ...) {}

class CAlsaOutput : public CAudioOutput {
public:
    CAlsaOutput(snd_pcm_t* p, std::int32_t blockSize, int channelCount, Render r)
        : pcm(p), block(blockSize), render(std::move(r)),
          buffers(std::size_t(channelCount), std::vector<float>(std::size_t(blockSize))),
          interleaved(std::size_t(blockSize) * std::size_t(channelCount)) {
        for (auto& b : buffers) outputs.push_back(b.data());
        worker = std::thread([this] { run(); });
    }
    ~CAlsaOutput() override {
        stop.store(true);
        worker.join();
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
    }
    std::uint64_t blocks() const override { return rendered.load(std::memory_order_relaxed); }
    std::string description() const override { return "the ALSA default device"; }

private:
    void run() {
        while (!stop.load()) {
            for (auto& b : buffers) std::fill(b.begin(), b.end(), 0.0f);
            render(outputs.data(), block);
            rendered.fetch_add(1, std::memory_order_relaxed);
            interleavePcm16(buffers, block, interleaved.data());
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, interleaved.data(), snd_pcm_uframes_t(block));
            // An underrun (the machine was busy) is recovered from; other errors end the sound.
            if (written < 0 && snd_pcm_recover(pcm, int(written), 1) < 0) break;
        }
    }

    snd_pcm_t* pcm;
    std::int32_t block;
    Render render;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
    std::vector<std::int16_t> interleaved;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> rendered{0};
    std::thread worker;
};

} // namespace

std::unique_ptr<CAudioOutput> CAudioOutput::openDevice(int sampleRate, std::int32_t blockSize, int channels,
                                                       Render render) {
    if (channels < 1) return nullptr;
    snd_pcm_t* pcm = nullptr;
    snd_lib_error_set_handler(quiet);
    const int opened = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
    snd_lib_error_set_handler(nullptr);
    if (opened < 0) return nullptr;
    // About 100 ms of buffer: the editor's idle calls never starve it.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                           unsigned(sampleRate), 1, 100000) < 0) {
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<CAlsaOutput>(pcm, blockSize, channels, std::move(render));
}
#endif
