#pragma once

#include "formats/lv2/lv2_event_list.h"
#include "formats/lv2/lv2_loop_paths.h"
#include "formats/lv2/lv2_transport.h"
#include "formats/lv2/lv2_urids.h"
#include "instrument/instrument.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The LV2 face of the instrument: ports, the atom sequence in (MIDI, the
// host's transport, parameter changes as patch:Set) and out (the
// instrument's own parameter changes), and the state interface.
class CLv2Plugin : private CInstrumentHost {
public:
    // The editor's wish for another window size goes to the open UI.
    class CResizer {
    public:
        virtual ~CResizer() = default;
        virtual bool resizeUi(int width, int height) = 0;
    };

    // [ui] nullptr without the host's urid:map.
    static CLv2Plugin* create(double sampleRate, const LV2_Feature* const* features);
    ~CLv2Plugin() override;

    // [audio]
    void connectPort(std::uint32_t port, void* data);
    // [ui]
    void activate();
    void deactivate();
    // [audio]
    void run(std::uint32_t frames);

    // [ui] LV2 state: the loops as mapped paths, the rest as the chunk.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t flags,
                          const LV2_Feature* const* features);
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                             std::uint32_t flags, const LV2_Feature* const* features);

    CInstrument& instrument() { return *vornix; }
    // [ui] The UI that resizes the editor's window (nullptr: none open).
    void setResizer(CResizer* r) { resizer = r; }
    // [any] Parameters the host has yet to hear of (tests).
    std::uint64_t unreported() const { return dirty.load(); }

private:
    CLv2Plugin(double sampleRate, const LV2_URID_Map* map);

    // CInstrumentHost
    void parameterChanged(std::int32_t index, float value) override;
    const CTransportInfo* transport() override;
    std::int32_t outputLatency() override { return 0; }
    bool resizeEditor(int width, int height) override;

    void playStretch(std::uint32_t from, std::uint32_t to);
    void readObject(const LV2_Atom_Object* object);
    void readPosition(const LV2_Atom_Object* object);
    void reportChanges();
    bool number(const LV2_Atom* atom, double& out) const;

    std::unique_ptr<CInstrument> vornix;
    CLv2Urids urids;
    LV2_Atom_Forge forge{};
    double rate;
    const LV2_Atom_Sequence* control = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    CLv2EventList events;
    CLv2Transport hostTransport;
    CLv2LoopPaths loopPaths;
    CResizer* resizer = nullptr;
    // One bit per parameter whose value the host should hear again.
    std::atomic<std::uint64_t> dirty{0};
    static_assert(CInstrument::kParameters <= 64);
};
