#pragma once

#include "base/audio_handshake.h"
#include "base/engine_values.h"
#include "base/random.h"
#include "base/record_io.h"
#include "controls/control_owner.h"
#include "controls/dialog_host.h"
#include "controls/info_panel.h"
#include "controls/meter_feed.h"
#include "controls/midi_learn_map.h"
#include "controls/redraw_queue.h"
#include "controls/roles/listener.h"
#include "engine/engine_controls.h"
#include "engine/engine_loops.h"
#include "engine/engine_midi.h"
#include "engine/engine_modules.h"
#include "engine/host_link.h"
#include "engine/module_id.h"
#include "engine/options_dialog.h"
#include "modules/sequencer.h"
#include "patterns/pattern_store.h"

#include <array>
#include <atomic>
#include <cstdint>

struct CBlockContext;
class CLoopPathMap;
class CSampleSlot;

// Values the full chain reads once per block.
struct CChainBlock {
    float inputVolume = 0.8f;
    float processedVolume = 0.8f;
    float volumeLeft = 0.8f;
    float volumeRight = 0.8f;
    bool series = true;
    bool gateOpen = true;
};

// The whole instrument apart from the host interface: one per plug-in
// instance, built and wired complete by its constructor.
class CEngine : public CControlOwner, public CListener {
public:
    enum PlaybackMode : std::int32_t { kNotesDown = 0, kAlways = 1, kSustainPedal = 2 };
    enum Input { kRandomize = 1 };
    static constexpr int kRandomizeFlags = 55;
    static constexpr int kStateHeaderSize = 28;
    static constexpr float kStateMarker = 1.2f;
    static constexpr int kPatternParticipants = 52;

    explicit CEngine(CHostLink* plugin);
    ~CEngine() override;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    float input(int n, float v) override;

    // [any] Forwards a control's change to the host unless a host call is
    // being applied (the accept flag is clear) or the calling thread holds a
    // CUnreported scope of this engine.
    void reportParameterChange(std::int32_t index, float value) override;

    // While one lives, what its thread changes in this engine is not told to
    // the host: saving or restoring a state is nobody's gesture, and the host
    // reads the values itself afterwards. Other threads (a learned controller
    // on the audio thread meanwhile) report as ever.
    class CUnreported {
    public:
        // [any] On the thread that runs the transfer.
        explicit CUnreported(CEngine& e);
        ~CUnreported();
        CUnreported(const CUnreported&) = delete;
        CUnreported& operator=(const CUnreported&) = delete;

    private:
        friend class CEngine;
        CEngine& engine;
        const CUnreported* outer;
    };

    // [any] CControlOwner: the editor's redraw queue and the MIDI-learn map.
    CRedrawQueue* redrawQueue() override { return &redraws; }
    CMidiLearnMap* midiLearnMap() override { return &learnMap; }

    // [any] The panel control a host parameter sets, or nullptr for the
    // parameters that go to a module, the bank or the pattern store directly.
    CValueHolder* parameterControl(std::int32_t index);
    // [any] The object a wiring-table name stands for; nullptr for one that
    // does not exist (yet).
    CListener* moduleListener(ModuleId id);
    CLinkSet* moduleLinks(ModuleId id);

    // [ui] The editor's periodic call: the pattern store and the slot bank
    // carry out what waits for the user-interface thread.
    void editorIdle();

    // [ui] Re-sends every control's value to its module, without reporting.
    void refreshAll();

    // [ui] The 28-byte state header; check walks it without changing anything.
    std::int32_t stateHeaderSize() const { return kStateHeaderSize; }
    void writeStateHeader(CRecordWriter& out);
    bool checkStateHeader(CRecordReader& in) const;
    void readStateHeader(CRecordReader& in);

    // [any] The randomize button (a learned controller presses it on the
    // audio thread): new values for every flagged item. It never waits for
    // the pattern store; when the store is busy the next control tick runs it.
    void randomize();
    std::atomic<bool> randomizePending{false};

    // [ui] The stored options of the settings file, at instance start.
    void readStoredOptions();
    // [ui] Shows Play and Stop without host sync, the sync offset controls with it.
    void applySyncMode(bool sync);

    // [audio] Block-chain steps; see block_chain.cpp for their order.
    void bindContext(CBlockContext& c);
    CSampleSlot* currentLoop(bool previewActive);
    bool bypassSwitchOn() const;
    void controlTick(CBlockContext& c, bool fullChain);
    void rawFrame(CBlockContext& c, float& l, float& r);
    CChainBlock beginChainBlock(CBlockContext& c, bool previewActive);
    // n samples of the full chain between control ticks and due events,
    // written or added to the outputs.
    void chainRun(CBlockContext& c, const CChainBlock& block, float* outL, float* outR, std::int32_t n,
                  bool replacing);
    // [audio] The sequencer reports a held note (the gate of playback mode 0).
    bool noteDown() const;
    // [ui] The host's rate, truncated; the modules' lines follow it while no
    // block runs.
    void setSampleRate(int rate);

    CHostLink* plugin;
    CEngineValues values;
    CAudioHandshake handshake;
    CRandom random;
    CMeterFeed meter;
    CInfoPanel infoPanel;
    CEngineLoops loops;
    // Notes over the run of the current loop; placed by MIDI, read by the synth.
    CSequencer sequencer{random, overwriteMode};
    // What incoming MIDI acts on.
    CEngineMidi midiTargets{*this};
    CEngineModules modules{&values, &random};
    // Controller links of MIDI learn; they survive pattern changes.
    CMidiLearnMap learnMap;
    // Controls waiting for the editor's next repaint.
    CRedrawQueue redraws;
    CEngineControls controls;
    // The 25 patterns of every participant; its item order is the saved-state layout.
    CPatternStore patterns;

    std::atomic<std::int32_t> playbackMode{kAlways};
    std::atomic<bool> sustainPedalDown{false};
    std::atomic<bool> syncToHost{true};
    float stateVersionRead = 0.0f;
    std::array<bool, kRandomizeFlags> randomizeFlags{};
    bool previewBeforeLoading = true;
    std::atomic<bool> previewInBypassMode{false};
    std::int32_t displayRefreshRate = 15;
    std::int32_t displayWidth = 784;
    std::int32_t displayHeight = 546;
    // The panel's zoom in percent (the editor takes the nearest of its steps).
    std::int32_t displayZoom = 100;
    // [ui] Set by the editor while it draws this instance's dialogs itself.
    CDialogHost* dialogHost = nullptr;
    // [ui] Set by a format that keeps loop paths in the state its own way.
    const CLoopPathMap* loopPathMap = nullptr;
    // The options key opens it; it lives as long as the engine.
    COptionsDialog optionsDialog{*this};

    // The panel controls' own values, read by the chain every block. A
    // direct store changes the value only; set() on the control also
    // redraws it and sends it on.
    std::atomic<float>& masterVolumeLeft = controls.masterLeftFader.shared();
    std::atomic<float>& masterVolumeRight = controls.masterRightFader.shared();
    std::atomic<float>& masterVolumeLink = controls.volumeLinkButton.shared();
    std::atomic<float>& inputVolume = controls.inputVolumeFader.shared();
    std::atomic<float>& processedVolume = controls.processedVolumeFader.shared();
    std::atomic<float>& seriesSwitch = controls.seriesSwitch.shared();
    std::atomic<float>& bypassSwitch = controls.bypassSwitch.shared();
    std::atomic<bool> overwriteMode{false};

private:
    // True when the calling thread holds a CUnreported scope of this engine.
    bool unreportedHere() const;

    // The calling thread's innermost scope; scopes nest.
    static inline thread_local const CUnreported* innermostUnreported = nullptr;
    // Live scopes on any thread: without one no thread-local is read.
    std::atomic<int> unreportedScopes{0};

    // A run the silence detection cannot stop before its last sample.
    void chainSubRun(CBlockContext& c, const CChainBlock& block, float* outL, float* outR, std::int32_t n,
                     bool replacing);
    void wire();
    // Wiring step 3: every control from the wiring table, the report links,
    // the lamp chains, the slot button ring and the master-volume link.
    void wireControls();
    // Wiring step: the participants of the pattern store, in saved-state order.
    void registerPatternParticipants();
    // One randomized item reaches its control or module input.
    void applyRandomValue(int index, float value);
};
