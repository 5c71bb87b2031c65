/*
 * Drives one VST 2 plug-in through its AEffect record. The constructor obtains and checks the
 * record; later calls go through its dispatcher or its direct function pointers. The host state
 * learns of a new rate or block size before the plug-in does, so a callback made during the change
 * meets the new value. The active flag follows effMainsChanged and lets those changes suspend and
 * resume around themselves.
 */
#include "host/plugin_instance.h"

#include "host/host_error.h"

#include <cstring>

namespace {

constexpr std::size_t kTextBuffer = 256;
// No state blob of this instrument comes near this; larger answers are
// treated as broken.
constexpr vst2::iptr kMaxChunk = vst2::iptr(1) << 30;

} // namespace

std::string fourCharacters(std::int32_t id) {
    std::string s(4, '.');
    for (int i = 0; i < 4; ++i) {
        // Highest byte first: 0x41424344 gives "ABCD". A byte outside 0x20 to 0x7E leaves the '.'
        // already in place.
        const auto c = static_cast<unsigned char>(std::uint32_t(id) >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7F) s[std::size_t(i)] = char(c);
    }
    return s;
}

CPluginInstance::CPluginInstance(const CPluginLibrary& library, CHostState& hostState)
    : CPluginInstance(library.entry(), hostState) {}

CPluginInstance::CPluginInstance(vst2::EntryProc entry, CHostState& hostState) : state(hostState) {
    // A plug-in may call the host from inside its entry point, before there is a record to attach;
    // the begin and end calls bracket that time.
    state.beginCreation();
    vst2::AEffect* created = entry(&CHostState::callback);
    state.endCreation();
    if (!created) throw CHostError("the entry point returned no effect");
    if (created->magic != vst2::kEffectMagic)
        throw CHostError("the effect record has a wrong magic number (not a VST 2 plug-in)");
    if (!created->dispatcher) throw CHostError("the effect record has no dispatcher");
    if (created->numInputs < 0 || created->numOutputs < 0 || created->numParams < 0 ||
        created->numInputs > 64 || created->numOutputs > 64)
        throw CHostError("the effect record has impossible channel or parameter counts");
    record = created;
    // Attached before effOpen, since the plug-in may call back while it opens.
    state.attach(record);
    dispatch(vst2::effOpen);
}

CPluginInstance::~CPluginInstance() {
    // The plug-in is switched off before it is closed, and the host state lets go of the record
    // last because effClose may still call back.
    if (active) suspend();
    dispatch(vst2::effClose);
    state.detach();
}

vst2::iptr CPluginInstance::dispatch(std::int32_t opcode, std::int32_t index, vst2::iptr value, void* ptr,
                                     float opt) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

void CPluginInstance::setSampleRate(double rate) {
    // Kept in a local because suspend() clears active. An instance that was suspended stays
    // suspended.
    const bool wasActive = active;
    if (wasActive) suspend();
    state.setSampleRate(rate);
    dispatch(vst2::effSetSampleRate, 0, 0, nullptr, float(rate));
    if (wasActive) resume();
}

void CPluginInstance::setBlockSize(std::int32_t frames) {
    const bool wasActive = active;
    if (wasActive) suspend();
    state.setBlockSize(frames);
    dispatch(vst2::effSetBlockSize, 0, frames);
    if (wasActive) resume();
}

void CPluginInstance::resume() {
    // A repeated call sends nothing, so the plug-in sees effMainsChanged only when the state
    // really changes.
    if (active) return;
    dispatch(vst2::effMainsChanged, 0, 1);
    active = true;
}

void CPluginInstance::suspend() {
    if (!active) return;
    dispatch(vst2::effMainsChanged, 0, 0);
    active = false;
}

float** CPluginInstance::inputPointers(std::int32_t frames) {
    // Silent inputs for effects; an instrument gets a valid, empty list.
    const auto n = std::size_t(record->numInputs);
    if (inputs.size() != n) inputs.assign(n, {});
    // The extra entry keeps the list from being empty, so data() is a usable pointer even with no
    // inputs.
    inputList.resize(n + 1, nullptr);
    for (std::size_t c = 0; c < n; ++c) {
        // Grows only when a larger block comes; with steady block sizes the audio calls after the
        // first allocate nothing here.
        if (inputs[c].size() < std::size_t(frames)) inputs[c].assign(std::size_t(frames), 0.0f);
        inputList[c] = inputs[c].data();
    }
    return inputList.data();
}

void CPluginInstance::processReplacing(float** outputs, std::int32_t frames) {
    float** in = inputPointers(frames);
    // Without this function pointer the call does nothing and outputs keep what the caller put
    // there.
    if (record->processReplacing) record->processReplacing(record, in, outputs, frames);
}

void CPluginInstance::processAccumulating(float** outputs, std::int32_t frames) {
    float** in = inputPointers(frames);
    if (record->process) record->process(record, in, outputs, frames);
}

vst2::iptr CPluginInstance::sendEvents(vst2::VstEvents* events) {
    // CMidiSchedule::eventsForBlock gives null for a block without events, so its result can be
    // passed straight in.
    if (!events) return 0;
    return dispatch(vst2::effProcessEvents, 0, 0, events);
}

std::vector<std::uint8_t> CPluginInstance::getChunk(bool program) {
    void* data = nullptr;
    // The plug-in stores the address of its own memory in data and returns the size. That memory
    // stays the plug-in's, so the bytes are copied out before another call can change them.
    const vst2::iptr size = dispatch(vst2::effGetChunk, program ? 1 : 0, 0, &data);
    if (size < 0 || size > kMaxChunk) throw CHostError("the plug-in answered an impossible state size");
    // Tested before the pointer, so an empty state may come with a null address.
    if (size == 0) return {};
    if (!data) throw CHostError("the plug-in answered a state size but no data");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void CPluginInstance::setChunk(const std::vector<std::uint8_t>& data, bool program) {
    // The plug-in may keep nothing of ours beyond the call; a copy keeps the
    // caller's bytes out of its reach.
    std::vector<std::uint8_t> copy = data;
    dispatch(vst2::effSetChunk, program ? 1 : 0, vst2::iptr(copy.size()),
             copy.empty() ? nullptr : copy.data());
}

void CPluginInstance::setParameter(std::int32_t index, float value) {
    if (record->setParameter) record->setParameter(record, index, value);
}

float CPluginInstance::getParameter(std::int32_t index) {
    return record->getParameter ? record->getParameter(record, index) : 0.0f;
}

std::string CPluginInstance::text(std::int32_t opcode, std::int32_t index, vst2::iptr* result) {
    // Zeroed, so a plug-in that writes nothing yields an empty string. The last byte is set to
    // zero again after the call, which ends a text that filled the whole buffer.
    char buffer[kTextBuffer] = {};
    const vst2::iptr r = dispatch(opcode, index, 0, buffer);
    if (result) *result = r;
    buffer[kTextBuffer - 1] = '\0';
    return std::string(buffer);
}

std::string CPluginInstance::parameterName(std::int32_t index) {
    return text(vst2::effGetParamName, index);
}

std::string CPluginInstance::parameterLabel(std::int32_t index) {
    return text(vst2::effGetParamLabel, index);
}

std::string CPluginInstance::parameterDisplay(std::int32_t index) {
    return text(vst2::effGetParamDisplay, index);
}

std::int32_t CPluginInstance::canDo(const char* feature) {
    // Some plug-ins write to the string they are given; pass a copy.
    char buffer[kTextBuffer] = {};
    // Copies at most 255 characters; the zeroed last byte ends a longer name, which is cut.
    std::strncpy(buffer, feature, kTextBuffer - 1);
    return std::int32_t(dispatch(vst2::effCanDo, 0, 0, buffer));
}

bool CPluginInstance::setContentScale(float factor) {
    return dispatch(vst2::effVendorSpecific, vst2::kVendorContentScaleIndex, vst2::kVendorContentScaleValue,
                    nullptr, factor) != 0;
}

std::pair<int, int> CPluginInstance::editorSize() {
    constexpr int kLargest = 4096;
    if (!(record->flags & vst2::effFlagsHasEditor)) throw CHostError("the plug-in has no editor");
    vst2::ERect* r = nullptr;
    dispatch(vst2::effEditGetRect, 0, 0, &r);
    // A null rectangle counts as 0 by 0 and so fails the range check below. The sides are
    // differences, so a rectangle from 10 to 810 is 800 wide.
    const int width = r ? r->right - r->left : 0;
    const int height = r ? r->bottom - r->top : 0;
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest)
        throw CHostError("the plug-in's editor gives no usable size");
    return {width, height};
}
