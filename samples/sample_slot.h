#pragma once

#include "controls/roles/listener.h"
#include "controls/roles/snapshot_slot.h"
#include "controls/roles/stored_item.h"
#include "platform/sys/file_dialog.h"
#include "samples/loop_preview.h"
#include "samples/slot_context.h"
#include "samples/wave_file.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

// The slot's pattern values: repeats and sync offset.
struct CSlotSnapshot : CSnapshot {
    std::int32_t repeats = 1;
    std::int32_t syncOffset = 0;
};

// One loop: the WAV file as float frames at the engine rate, its play state
// and tempo, its repeats and host sync offset. The audio thread reads the
// frames and moves the position; everything else happens on the
// user-interface thread. Frames and length change only while the engine's
// audio is held (CAudioHandshake).
class CSampleSlot : public CListener, public CStoredItem {
public:
    enum Input {
        kPlayStop = 1,
        kReverse = 2,
        kRepeats = 3,
        kTempoUp = 4,
        kTempoDown = 5,
        kLoad = 6,
        kOriginal = 7,
        kSetPosition = 8,
        kSetTempo = 9,
        kRefresh = 10,
        kSyncOffset = 11,
        kTempoWindow = 12,
    };
    // Inputs of the waveform display that the slot drives.
    enum DisplayInput {
        kDisplayReverse = 1,
        kDisplayRepeats = 2,
        kDisplayLoaded = 3,
        kDisplayPosition = 4,
        kDisplayPlaying = 5,
    };

    static constexpr std::int32_t kRecordSize = 541;
    static constexpr std::size_t kPathBytes = 260;
    static constexpr float kMinTempo = 50.0f;
    static constexpr float kMaxTempo = 300.0f;
    static constexpr float kDefaultTempo = 120.0f;
    static constexpr std::int32_t kMaxSyncOffset = 64;
    static constexpr const char* kCaption = "Vornix";
    static constexpr const char* kOpenFailed = "Failed to open the wav file ";
    static constexpr const char* kNotLoadable =
        "The file could not be loaded.  Check that it is either an 8bit or a 16bit .wav file in PCM format.";
    static constexpr const char* kOutOfMemory = "Out of memory.";
    // Frames one loop may hold at most (its length is a 32-bit count).
    static constexpr std::uint64_t kDefaultFrameLimit = std::numeric_limits<std::uint32_t>::max();

    CSampleSlot();
    ~CSampleSlot() override;
    CSampleSlot(const CSampleSlot&) = delete;
    CSampleSlot& operator=(const CSampleSlot&) = delete;

    // [ui] Wiring, once.
    void wire(const CSlotContext& context);
    // [ui] Stores the sinks and sends the tempo, repeats 1 and the offset out.
    void connect(const CSlotSinks& sinks);
    // [ui] The waveform display alone (the bank wires its displays later).
    void setDisplay(CListener* d) { sinks.display = d; }
    // [ui] The bank's preview, offered by the load dialog (null: none).
    void setPreview(CLoopPreview* p) { preview = p; }
    // [ui] A quiet slot shows no message boxes.
    void setQuiet(bool q) { quiet = q; }
    // [ui] The plug-in file that relative record paths start from (the
    // loaded module's path unless set).
    void setPluginFile(const std::string& path) { pluginFile = path; }
    // [ui] Loops longer than this fail with "Out of memory.".
    void setFrameLimit(std::uint64_t limit) { frameLimit = limit; }

    // What a failed load leaves: the slot empty (the dialog, a restore), or
    // the loop it had, playing on as before (a file dropped on the panel).
    enum class OnFailure { kUnload, kKeepLoop };
    // [ui] Loads and converts a file; returns the new loaded state (with
    // kKeepLoop: whether this file was loaded).
    bool loadLoop(const std::string& path, const std::string& name, OnFailure onFailure = OnFailure::kUnload);
    // [ui] Empty again: silent, no file named in the next state. The arrays
    // stay until the next load, as after a failed one.
    void forget();
    // [ui] The loop file dialog, then the load. done gets the new loaded
    // state: at once when the dialog is the system's modal one, later when
    // the editor shows it (the context's dialog host). Cancel keeps the
    // loaded state, a failed dialog gives false.
    using LoadDone = std::function<void(bool loaded)>;
    void chooseAndLoad(LoadDone done);
    // [ui] The same, returning the result when the dialog answered at once
    // (otherwise the loaded state as it is now).
    bool chooseAndLoad();
    // [ui] The load input: the dialog and the load, then the display hears
    // of the result, then then (may be empty).
    void requestLoad(LoadDone then);
    // [ui]
    void updateInfoText();
    // [ui] Back to tempo 120, repeats 1, stopped and not loaded.
    void resetSlot();
    // [ui] Beats and loop tempo from the length and the tempo window.
    void detectTempo();
    // [any] Truncated decimal text of a non-negative value; below 1 no leading zero.
    static std::string formatNumber(double value, int decimals);

    // [any] Progress through the run, 0..1 (0 when not loaded).
    float positionFraction() const;
    // [any] The same, moved back by the host's output latency, 0..0.999.
    float audiblePositionFraction() const;
    // [any] Jump to a run fraction; ignored when not loaded.
    void setPositionFraction(double v);
    // [audio] One frame at the truncated position, then advance.
    void readFrame(float& l, float& r);
    // [audio] n frames of readFrame, each times gain added to the
    // interleaved pairs of mix.
    void mixFrames(float* mix, float gain, std::int32_t n);
    // [any] Output samples of one run: trunc(repeats x length / speedRatio).
    double runLength() const;

    float input(int n, float v) override;

    // CStoredItem
    void apply(CSnapshot* s) override;
    CSnapshot* clone(const CSnapshot* s) override;
    CSnapshot* capture() override;
    void release(CSnapshot* s) override;
    std::int32_t recordSize() override { return kRecordSize; }
    void writeRecord(CRecordWriter& out) override;
    void writeRecordOf(const CSnapshot* s, CRecordWriter& out) override;
    void readRecord(CRecordReader& in) override;

    // [any] State, for the transport, the bank and the displays.
    bool isLoaded() const { return loaded.load(std::memory_order_relaxed); }
    bool isPlaying() const { return playing.load(std::memory_order_relaxed); }
    bool isReverse() const { return reverse.load(std::memory_order_relaxed); }
    std::uint32_t length() const { return loopFrames.load(std::memory_order_relaxed); }
    std::int32_t repeats() const { return repeatCount.load(std::memory_order_relaxed); }
    std::int32_t repeatCounter() const { return pass.load(std::memory_order_relaxed); }
    double position() const { return pos.load(std::memory_order_relaxed); }
    float playbackTempo() const { return tempo.load(std::memory_order_relaxed); }
    float loopTempo() const { return detectedTempo.load(std::memory_order_relaxed); }
    float speedRatio() const { return speed.load(std::memory_order_relaxed); }
    std::int32_t beats() const { return beatCount.load(std::memory_order_relaxed); }
    std::int32_t syncOffset() const { return offset.load(std::memory_order_relaxed); }
    std::uint32_t fileFrameCount() const { return fileFrames.load(std::memory_order_relaxed); }
    std::int32_t tempoWindowLow() const { return windowLow; }
    std::int32_t tempoWindowHigh() const { return windowHigh; }
    const std::string& path() const { return filePath; }
    const std::string& name() const { return fileName; }
    // [ui] The loop was restored from another folder than its record named
    // (the file had moved); cleared by the next load.
    bool foundElsewhere() const { return movedFrom.has_value(); }
    CListener* display() const { return sinks.display; }
    // [ui] Loop samples for drawing (hold the handshake's drawing flag).
    const float* leftData() const { return left; }
    const float* rightData() const { return right; }

private:
    bool convert();
    bool finishDialog(const vx::sys::FileDialogResult& r);
    CDialogHost* dialogHost() const;
    template <class Sample> bool convertFrames(std::uint64_t fileFrameTotal);
    void fail(const char* text);
    void setSpeed();
    void setRepeats(std::int32_t r);
    void setTempo(float t);
    void setSyncOffsetValue(std::int32_t v);
    void sendRunBeats();
    int engineRate() const;
    bool syncingToHost() const;
    double fractionAt(double position, std::int32_t counter) const;
    std::string recordPath(std::uint8_t& kind) const;
    // The record with these pattern values and everything else as it is.
    void writeRecordWith(std::int32_t repeatValue, std::int32_t offsetValue, CRecordWriter& out);
    const CLoopPathMap* pathMap() const;
    std::string pluginFolder() const;
    std::optional<std::string> findMovedLoop(const std::string& missing, const std::string& name) const;

    CWaveFile waveFile;
    CSlotContext context;
    CSlotSinks sinks;
    CLoopPreview* preview = nullptr;

    // Written only while audio is held; read by the audio thread in blocks.
    float* left = nullptr;
    float* right = nullptr;
    std::atomic<std::uint32_t> loopFrames{0};
    std::atomic<std::uint32_t> fileFrames{0};

    // The audio thread moves it every sample; it must never take a lock.
    static_assert(std::atomic<double>::is_always_lock_free);
    std::atomic<double> pos{0.0};
    std::atomic<bool> loaded{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> reverse{false};
    std::atomic<std::int32_t> repeatCount{1};
    std::atomic<std::int32_t> pass{0};
    std::atomic<float> detectedTempo{kDefaultTempo};
    std::atomic<float> speed{1.0f};
    std::atomic<float> tempo{kDefaultTempo};
    std::atomic<std::int32_t> beatCount{0};
    std::atomic<std::int32_t> offset{0};
    std::int32_t windowLow = 80;
    std::int32_t windowHigh = 160;

    CSnapshotSlot<CSlotSnapshot> snapshot{CSnapshotSlot<CSlotSnapshot>::kFresh};
    std::string filePath;
    std::string fileName;
    std::string pluginFile;
    // Where the record had the loop, when it was found elsewhere.
    std::optional<std::string> movedFrom;
    std::uint64_t frameLimit = kDefaultFrameLimit;
    bool quiet = false;
};
