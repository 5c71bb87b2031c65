/*
 * Runs the instrument inside an LV2 host. Each block's control sequence is read in order: MIDI
 * collects in events, while an object first has the frames before it rendered and is then applied.
 * Values to report are bits in the atomic mask dirty, set by callbacks, activation, patch:Get and
 * restore, and drained by reportChanges at the end of run. Save and restore lend loopPaths to the
 * instrument, so that loop files travel as separate state properties beside the chunk.
 */
#include "formats/lv2/lv2_plugin.h"

#include "engine/realtime_scope.h"
#include "formats/lv2/lv2_uris.h"

#include <lv2/atom/util.h>
#include <lv2/core/lv2_util.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Shifting a 64-bit value by 64 is undefined, so a full set of 64 is written as all ones. With 3
// parameters the other branch gives (1 << 3) - 1 = 7.
constexpr std::uint64_t kAllParameters =
    CInstrument::kParameters >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << CInstrument::kParameters) - 1;

} // namespace

// A constructor cannot return failure, so it leaves atomSequence at 0, which is never a valid
// URID, and that is tested here. The nothrow new covers the object's own memory; a throw from
// inside the constructor is caught by instantiate.
CLv2Plugin* CLv2Plugin::create(double sampleRate, const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(features, LV2_URID__map));
    if (map == nullptr || map->map == nullptr) return nullptr;
    CLv2Plugin* plugin = new (std::nothrow) CLv2Plugin(sampleRate, map);
    if (plugin != nullptr && plugin->urids.atomSequence == 0) {
        delete plugin;
        return nullptr;
    }
    return plugin;
}

// The instrument is made in the body, once the other members are initialised, because it receives
// this object as its host and may call back. It must also exist before the URIDs are mapped, since
// their number follows its parameter count.
CLv2Plugin::CLv2Plugin(double sampleRate, const LV2_URID_Map* map) : rate(sampleRate) {
    vornix = std::make_unique<CInstrument>(static_cast<CInstrumentHost*>(this), sampleRate, 4096);
    if (!urids.map(map, vornix->parameterCount())) urids.atomSequence = 0;
    lv2_atom_forge_init(&forge, const_cast<LV2_URID_Map*>(map));
}

// Members die in reverse order of declaration, which would leave vornix, the first, until last.
// Resetting it here keeps dirty, hostTransport and resizer alive for any callback it makes while
// shutting down.
CLv2Plugin::~CLv2Plugin() {
    vornix.reset();
}

// Just the pointers are kept, since LV2 allows a port's buffer to be read only during run. The
// host may rebind a port between blocks or pass null, so the users of these pointers test them.
void CLv2Plugin::connectPort(std::uint32_t port, void* data) {
    switch (port) {
    case vx::lv2::kControlPort:
        control = static_cast<const LV2_Atom_Sequence*>(data);
        break;
    case vx::lv2::kNotifyPort:
        notify = static_cast<LV2_Atom_Sequence*>(data);
        break;
    case vx::lv2::kLeftOut:
        left = static_cast<float*>(data);
        break;
    case vx::lv2::kRightOut:
        right = static_cast<float*>(data);
        break;
    default:
        break;
    }
}

void CLv2Plugin::activate() {
    vornix->resume();
    // Whatever the host shows of us is told again.
    dirty.store(kAllParameters);
}

void CLv2Plugin::deactivate() {
    vornix->suspend();
    hostTransport.forget();
}

// Say a block of 256 frames holds a note at 10, a patch:Set at 100 and a note at 120. Frames 0 to
// 100 play with the first note at offset 10, the value is set, then frames 100 to 256 play with
// the second note at offset 20.
void CLv2Plugin::run(std::uint32_t frames) {
    const CRealtimeScope realtime(CRealtimeScope::kAudioEntry);
    events.clear();
    std::uint32_t done = 0;
    if (control != nullptr && control->atom.type == urids.atomSequence) {
        LV2_ATOM_SEQUENCE_FOREACH(control, ev) {
            // Time never runs backwards here: after a cut at 100, an event stamped 50 counts as
            // 100, and one past the end counts as frames. This keeps at - done from wrapping below
            // zero.
            const std::uint32_t at = std::uint32_t(std::clamp<std::int64_t>(ev->time.frames, done, frames));
            if (ev->body.type == urids.midiEvent) {
                // Full: the rest of this stretch's notes are dropped, never written past the room.
                events.add(std::int32_t(at - done),
                           static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body)), ev->body.size);
            } else if (ev->body.type == urids.atomObject || ev->body.type == urids.atomBlank) {
                // The host's change takes effect where it sits in the block.
                playStretch(done, at);
                done = std::max(done, at);
                readObject(reinterpret_cast<const LV2_Atom_Object*>(&ev->body));
            }
        }
    }
    // Plays what follows the last object, or the whole block when there was none or no control
    // port is connected.
    playStretch(done, frames);
    reportChanges();
}

void CLv2Plugin::playStretch(std::uint32_t from, std::uint32_t to) {
    // When from equals to, events is deliberately left as it is: notes on the same frame as an
    // object stay at offset 0 and sound in the stretch that starts there.
    if (to <= from || left == nullptr || right == nullptr) return;
    float* outputs[2] = {left + from, right + from};
    vornix->process(outputs, std::int32_t(to - from), &events);
    // The transport moves after process, so that a transport() call made during rendering
    // describes the first frame of the stretch.
    hostTransport.advance(to - from, rate);
    events.clear();
}

// Hosts differ in the number type they send, so the common ones are accepted. The size is tested
// before the body is read. A null, short or foreign atom gives false and leaves out unchanged, so
// the caller's default survives.
bool CLv2Plugin::number(const LV2_Atom* atom, double& out) const {
    if (atom == nullptr) return false;
    const void* body = LV2_ATOM_BODY_CONST(atom);
    if (atom->type == urids.atomFloat && atom->size >= sizeof(float))
        out = double(*static_cast<const float*>(body));
    else if (atom->type == urids.atomDouble && atom->size >= sizeof(double))
        out = *static_cast<const double*>(body);
    else if ((atom->type == urids.atomInt || atom->type == urids.atomBool) &&
             atom->size >= sizeof(std::int32_t))
        out = double(*static_cast<const std::int32_t*>(body));
    else if (atom->type == urids.atomLong && atom->size >= sizeof(std::int64_t))
        out = double(*static_cast<const std::int64_t*>(body));
    else
        return false;
    return true;
}

void CLv2Plugin::readObject(const LV2_Atom_Object* object) {
    if (object->atom.size < sizeof(LV2_Atom_Object_Body)) return;
    const LV2_URID kind = object->body.otype;
    if (kind == urids.timePosition) {
        readPosition(object);
    } else if (kind == urids.patchSet) {
        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        // The trailing 0 ends the variable argument list. Keys that are not found leave their
        // pointers null, which is why those are initialised above.
        lv2_atom_object_get(object, urids.patchProperty, &property, urids.patchValue, &value, 0);
        if (property == nullptr || property->type != urids.atomUrid || property->size < sizeof(LV2_URID))
            return;
        const std::int32_t index = urids.parameterOf(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
        double v = 0.0;
        // NaN would pass through clamp unchanged, so finiteness is tested first. Finite values
        // outside the range are pulled in: 1.5 becomes 1.0.
        if (index >= 0 && number(value, v) && std::isfinite(v))
            vornix->setParameter(index, float(std::clamp(v, 0.0, 1.0)));
    } else if (kind == urids.patchGet) {
        // The whole set is marked whichever property the request names, and reportChanges starts
        // sending at the end of this same run.
        dirty.store(kAllParameters);
    }
}

void CLv2Plugin::readPosition(const LV2_Atom_Object* object) {
    const LV2_Atom *bar = nullptr, *barBeat = nullptr, *beat = nullptr, *bpm = nullptr, *speed = nullptr,
                   *frame = nullptr, *beatsPerBar = nullptr, *beatUnit = nullptr;
    lv2_atom_object_get(object, urids.timeBar, &bar, urids.timeBarBeat, &barBeat, urids.timeBeat, &beat,
                        urids.timeBeatsPerMinute, &bpm, urids.timeSpeed, &speed, urids.timeFrame, &frame,
                        urids.timeBeatsPerBar, &beatsPerBar, urids.timeBeatUnit, &beatUnit, 0);
    // Each flag separates a missing field from a real zero: a speed of 0 stops the transport,
    // while no speed leaves it as it was.
    CLv2Transport::CPosition p;
    p.hasBar = number(bar, p.bar);
    p.hasBarBeat = number(barBeat, p.barBeat);
    p.hasBeat = number(beat, p.beat);
    p.hasTempo = number(bpm, p.tempo);
    p.hasSpeed = number(speed, p.speed);
    p.hasFrame = number(frame, p.frame);
    p.hasBeatsPerBar = number(beatsPerBar, p.beatsPerBar);
    p.hasBeatUnit = number(beatUnit, p.beatUnit);
    hostTransport.apply(p);
}

// Every parameter the instrument changed itself goes out as a patch:Set, so
// the host's control follows the panel, MIDI learn and a pattern recall.
void CLv2Plugin::reportChanges() {
    if (notify == nullptr) return;
    // On entry to run the host has put the buffer's capacity in this size field. It must be read
    // before the forge writes the sequence header over it.
    const std::uint32_t capacity = notify->atom.size;
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(notify), capacity);
    LV2_Atom_Forge_Frame sequence;
    if (lv2_atom_forge_sequence_head(&forge, &sequence, 0) == 0) return;
    // Taking and clearing the bits in one step loses nothing: a change made during the loop sets
    // its bit anew and is reported in the next block.
    std::uint64_t pending = dirty.exchange(0);
    for (std::int32_t i = 0; i < vornix->parameterCount() && pending != 0; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        if ((pending & bit) == 0) continue;
        LV2_Atom_Forge_Frame object;
        const bool written = lv2_atom_forge_frame_time(&forge, 0) != 0 &&
                             lv2_atom_forge_object(&forge, &object, 0, urids.patchSet) != 0 &&
                             lv2_atom_forge_key(&forge, urids.patchProperty) != 0 &&
                             lv2_atom_forge_urid(&forge, urids.parameters[std::size_t(i)]) != 0 &&
                             lv2_atom_forge_key(&forge, urids.patchValue) != 0 &&
                             lv2_atom_forge_float(&forge, vornix->parameter(i)) != 0;
        if (!written) break; // the rest waits for the next block's room
        lv2_atom_forge_pop(&forge, &object);
        pending &= ~bit;
    }
    lv2_atom_forge_pop(&forge, &sequence);
    // The unsent bits are merged in, not stored, because others may have been set meanwhile. With
    // 5 and 6 left over and 2 newly changed, all three stay marked.
    if (pending != 0) dirty.fetch_or(pending);
}

// The new value is ignored because reportChanges reads the current one, so several changes within
// a block go out as one message. The bound keeps the shift defined.
void CLv2Plugin::parameterChanged(std::int32_t index, float) {
    if (index >= 0 && index < 64) dirty.fetch_or(std::uint64_t(1) << index);
}

const CTransportInfo* CLv2Plugin::transport() {
    return hostTransport.info();
}

bool CLv2Plugin::resizeEditor(int width, int height) {
    return resizer != nullptr && resizer->resizeUi(width, height);
}

LV2_State_Status CLv2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t,
                                  const LV2_Feature* const* features) {
    const auto* mapPath =
        static_cast<const LV2_State_Map_Path*>(lv2_features_data(features, LV2_STATE__mapPath));
    const auto* freePath =
        static_cast<const LV2_State_Free_Path*>(lv2_features_data(features, LV2_STATE__freePath));
    // With the capacity equal to the number of keys, the list cannot outgrow loopKeys, so the
    // index in the loop below stays in range.
    loopPaths.capacity = urids.loopKeys.size();
    loopPaths.startSaving();
    vornix->setLoopPathMap(&loopPaths);
    // Writing the chunk is what fills loopPaths, so the paths can be stored only after this call.
    const std::vector<std::uint8_t> chunk = vornix->saveState(false);
    vornix->setLoopPathMap(nullptr);
    const std::uint32_t kept = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    LV2_State_Status status = LV2_STATE_SUCCESS;
    for (std::size_t i = 0; i < loopPaths.list().size() && status == LV2_STATE_SUCCESS; ++i) {
        const std::string& full = loopPaths.list()[i];
        char* abstract = mapPath ? mapPath->abstract_path(mapPath->handle, full.c_str()) : nullptr;
        const char* text = abstract ? abstract : full.c_str();
        // The length counts the terminating zero, which is part of an atom:Path body.
        status = store(handle, urids.loopKeys[i], text, std::strlen(text) + 1, urids.atomPath, kept);
        if (abstract) {
            if (freePath)
                freePath->free_path(freePath->handle, abstract);
            else
                std::free(abstract);
        }
    }
    if (status != LV2_STATE_SUCCESS) return status;
    return store(handle, urids.stateKey, chunk.data(), chunk.size(), urids.atomChunk, kept);
}

LV2_State_Status CLv2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                     std::uint32_t, const LV2_Feature* const* features) {
    const auto* mapPath =
        static_cast<const LV2_State_Map_Path*>(lv2_features_data(features, LV2_STATE__mapPath));
    const auto* freePath =
        static_cast<const LV2_State_Free_Path*>(lv2_features_data(features, LV2_STATE__freePath));
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    // The chunk is fetched first so that a state without one fails before the instrument is
    // touched. LV2 keeps the returned pointer valid until restore returns, so it survives the
    // retrieves below.
    const void* chunk = retrieve(handle, urids.stateKey, &size, &type, &flags);
    if (chunk == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
    if (type != urids.atomChunk || size == 0) return LV2_STATE_ERR_BAD_TYPE;
    // The chunk names loops by their place in this list; a gap names none.
    std::vector<std::string> paths(urids.loopKeys.size());
    for (std::size_t i = 0; i < urids.loopKeys.size(); ++i) {
        std::size_t length = 0;
        const auto* stored =
            static_cast<const char*>(retrieve(handle, urids.loopKeys[i], &length, &type, &flags));
        if (stored == nullptr || type != urids.atomPath || length == 0) continue;
        // Stopping at the first zero or at length, whichever comes first, gives the same text with
        // or without a stored terminator and never reads past the value.
        const std::string abstract(stored, strnlen(stored, length));
        char* full = mapPath ? mapPath->absolute_path(mapPath->handle, abstract.c_str()) : nullptr;
        paths[i] = full ? full : abstract;
        if (full) {
            if (freePath)
                freePath->free_path(freePath->handle, full);
            else
                std::free(full);
        }
    }
    // The list must be in place before restoreState, which looks the chunk's tokens up in it. Had
    // only the third key been found, token 2 would give its path and tokens 0 and 1 an empty one.
    loopPaths.startRestoring(std::move(paths));
    vornix->setLoopPathMap(&loopPaths);
    const bool restored = vornix->restoreState(static_cast<const std::uint8_t*>(chunk), size, false);
    vornix->setLoopPathMap(nullptr);
    if (!restored) return LV2_STATE_ERR_UNKNOWN;
    // A restore reports nothing on its own: the host hears every value once.
    dirty.store(kAllParameters);
    return LV2_STATE_SUCCESS;
}
