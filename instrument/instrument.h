#pragma once

#include "editor/editor.h"
#include "engine/block_context.h"
#include "engine/host_link.h"
#include "instrument/midi_input.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEngine;
class CEventList;
class CLoopPathMap;

// What the instrument asks of the format that hosts it.
class CInstrumentHost {
public:
    virtual ~CInstrumentHost() = default;
    // [any] The instrument changed a parameter itself (the panel, MIDI learn,
    // a pattern recall); never called for the host's own changes.
    virtual void parameterChanged(std::int32_t index, float value) = 0;
    // [audio] The host's transport for the block being processed, or nullptr
    // when it gives none.
    virtual const CTransportInfo* transport() = 0;
    // [audio] The host's output latency in samples.
    virtual std::int32_t outputLatency() = 0;
    // [ui] The editor asks for its window to have this size; true when the
    // host gave it.
    virtual bool resizeEditor(int width, int height) = 0;
};

// Vornix as every host format sees it: one instance of the instrument,
// knowing no format. A format wrapper translates its host's calls to these.
class CInstrument : private CHostLink, private CEditorHost {
public:
    static constexpr std::int32_t kParameters = 52;
    static constexpr int kEditorWidth = CEditor::kPanelWidth;
    static constexpr int kEditorHeight = CEditor::kPanelHeight;

    // [ui] host may be null (no host to report to: tests, tools).
    CInstrument(CInstrumentHost* host, double sampleRate, std::int32_t maxBlockSize);
    ~CInstrument() override;
    CInstrument(const CInstrument&) = delete;
    CInstrument& operator=(const CInstrument&) = delete;

    // [ui] Rates the engine cannot run at keep the previous one.
    void setSampleRate(double rate);
    void setBlockSize(std::int32_t frames) { maxBlock = frames; }
    std::int32_t blockSize() const { return maxBlock; }
    // [ui] Processing stops; the host's last event list is forgotten.
    void suspend();
    void resume() {}
    // [any]
    void setBypass(bool on) { bypass.store(on); }
    bool bypassed() const { return bypass.load(); }

    // [audio] One block into outputs[0] and outputs[1], replacing what they
    // hold (silence while bypassed). events: the host's list for this block
    // (nullptr: none), read until the call returns.
    void process(float** outputs, std::int32_t frames, const CEventList* events);
    // [audio] The same, added to what the outputs hold (bypass aside).
    void processAdding(float** outputs, std::int32_t frames, const CEventList* events);

    // The parameters, each 0..1 as the host sees it.
    std::int32_t parameterCount() const { return kParameters; }
    // [any] Routes a host change (a change the instrument is reporting
    // itself comes back as an echo and is ignored).
    void setParameter(std::int32_t index, float value);
    // [any]
    float parameter(std::int32_t index);
    // [any] The value at creation.
    float parameterDefault(std::int32_t index) const;
    // [any] The full name (at most kParameterNameBytes with its terminator);
    // false, buffer untouched, for an index without one.
    static bool parameterName(std::int32_t index, char* buffer);
    // [any] The value as text, and its unit ("" where there is none).
    std::string parameterDisplay(std::int32_t index);
    // [any] The text the display shows for value, whether or not it is the
    // current one.
    static std::string parameterDisplay(std::int32_t index, float value);
    static std::string parameterLabel(std::int32_t index);

    // [ui] The whole state as bytes (programOnly: the current edit state
    // only), and back; false, with nothing changed, for bytes that do not fit.
    std::vector<std::uint8_t> saveState(bool programOnly);
    bool restoreState(const std::uint8_t* data, std::size_t size, bool programOnly);
    // [ui] How loop paths go into the state and come back (nullptr: as a
    // path relative to the plug-in file, or a full one).
    void setLoopPathMap(const CLoopPathMap* map);

    // [ui] The editor: open in the host's native window, idle, close, keys.
    CEditor& editor() { return *panel; }

    CEngine& engine() { return *core; }

private:
    // CHostLink
    bool acceptParameters() const override { return accept.load(); }
    void setAcceptParameters(bool on) override { accept.store(on); }
    void setParameterAutomated(std::int32_t index, float value) override;
    const CTransportInfo* transport() override;
    std::int32_t outputLatency() override;
    // CEditorHost
    bool resizeEditor(int width, int height) override;

    void run(float** outputs, std::int32_t frames, const CEventList* events, bool replacing);

    CInstrumentHost* host;
    std::unique_ptr<CEngine> core;
    std::unique_ptr<CEditor> panel;
    CBlockContext blockContext;
    CMidiInput midiInput;
    std::array<float, kParameters> defaults{};
    std::int32_t maxBlock;
    std::atomic<bool> bypass{false};
    std::atomic<bool> accept{true};
};
