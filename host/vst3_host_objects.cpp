/*
 * Implements the objects a VST 3 plug-in calls back into: host name, state stream, edit reports,
 * and the parameter changes and events of a block. The host fills the lists before processing and
 * the plug-in reads them by count and index. State passes through a growable byte stream with one
 * position shared by reading and writing. Bad indexes and arguments are answered with a result
 * code or null, not an exception, as these calls come from the plug-in.
 */
#include "host/vst3_host_objects.h"

#include <algorithm>
#include <cstring>

namespace vst3_host {

bool isInterface(const char* iid, const vst3::Uid& a) {
    return a.matches(iid);
}

std::string narrow(const vst3::char16* text, std::size_t max) {
    std::string out;
    // The length is tested before the character is read, so a full array without a closing zero is
    // not overrun.
    for (std::size_t i = 0; i < max && text[i]; ++i) {
        const std::uint32_t c = text[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 and 6 bits: 0xE9 becomes C3 A9. Three bytes below carry 4, 6 and
            // 6: 0x20AC becomes E2 82 AC.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            // Surrogate halves come out as their own (invalid) code points;
            // parameter names and units need no characters beyond the BMP.
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void widen(const std::string& text, vst3::char16* out, std::size_t max) {
    std::size_t n = 0;
    // Each byte becomes one unit, going through uint8_t so that it is not sign-extended. One place
    // is kept for the zero: with max 4, "abcdef" is cut to "abc". max must be at least 1.
    for (std::size_t i = 0; i < text.size() && n + 1 < max; ++i)
        out[n++] = vst3::char16(std::uint8_t(text[i]));
    out[n] = 0;
}

vst3::tresult CHostApplication::getName(vst3::String128 name) {
    widen("vornix-host", name, 128);
    return vst3::kResultOk;
}

vst3::tresult CHostApplication::createInstance(char*, char*, void** obj) {
    *obj = nullptr;
    return vst3::kResultFalse;
}

vst3::tresult CMemoryStream::read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) {
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return vst3::kInvalidArgument;
    // What is left limits the count: with 10 bytes and the position at 8, a request for 4 gives 2.
    // A position past the end gives 0. Short reads still return kResultOk, so the reader must look
    // at numBytesRead.
    const std::size_t n = std::min(std::size_t(numBytes), data.size() - std::min(position, data.size()));
    if (n) std::memcpy(buffer, data.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = vst3::int32(n);
    return vst3::kResultOk;
}

vst3::tresult CMemoryStream::write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) {
    if (numBytes < 0 || (numBytes > 0 && !buffer)) return vst3::kInvalidArgument;
    const std::size_t end = position + std::size_t(numBytes);
    // Writing inside the data overwrites it; only the part beyond the end grows it. After a seek
    // past the end the gap fills with zeros: 4 bytes, position 6 and 2 written give 8, with bytes
    // 4 and 5 zero.
    if (end > data.size()) data.resize(end);
    if (numBytes) std::memcpy(data.data() + position, buffer, std::size_t(numBytes));
    position = end;
    if (numBytesWritten) *numBytesWritten = numBytes;
    return vst3::kResultOk;
}

vst3::tresult CMemoryStream::seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) {
    vst3::int64 base = 0;
    if (mode == vst3::kIBSeekCur)
        base = vst3::int64(position);
    else if (mode == vst3::kIBSeekEnd)
        base = vst3::int64(data.size());
    else if (mode != vst3::kIBSeekSet)
        return vst3::kInvalidArgument;
    // The target may lie past the end, and the data grows only on a later write. One before the
    // start is refused and leaves the position unchanged: from the end of 10 bytes, -4 goes to 6
    // and -11 fails.
    const vst3::int64 to = base + pos;
    if (to < 0) return vst3::kInvalidArgument;
    position = std::size_t(to);
    if (result) *result = to;
    return vst3::kResultOk;
}

vst3::tresult CMemoryStream::tell(vst3::int64* pos) {
    if (!pos) return vst3::kInvalidArgument;
    *pos = vst3::int64(position);
    return vst3::kResultOk;
}

vst3::tresult CComponentHandler::beginEdit(vst3::ParamID) {
    // Counts edits begun but not yet ended; balanced begin and end calls bring it back to 0.
    ++gestures;
    return vst3::kResultOk;
}

vst3::tresult CComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue value) {
    // Locked because edits() may copy the list on another thread while the controller reports.
    std::lock_guard<std::mutex> lock(guard);
    performed.emplace_back(id, value);
    return vst3::kResultOk;
}

vst3::tresult CComponentHandler::endEdit(vst3::ParamID) {
    --gestures;
    return vst3::kResultOk;
}

vst3::tresult CComponentHandler::restartComponent(vst3::int32) {
    return vst3::kResultOk;
}

std::vector<std::pair<vst3::ParamID, double>> CComponentHandler::edits() const {
    std::lock_guard<std::mutex> lock(guard);
    return performed;
}

vst3::tresult CParamValueQueue::getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                         vst3::ParamValue& value) {
    if (index < 0 || std::size_t(index) >= points.size()) return vst3::kInvalidArgument;
    sampleOffset = points[std::size_t(index)].first;
    value = points[std::size_t(index)].second;
    return vst3::kResultOk;
}

vst3::tresult CParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                         vst3::int32& index) {
    // Points keep the order of arrival and are not sorted by offset, so the caller must add them
    // in time order.
    points.emplace_back(sampleOffset, value);
    index = vst3::int32(points.size() - 1);
    return vst3::kResultOk;
}

vst3::IParamValueQueue* CParameterChanges::getParameterData(vst3::int32 index) {
    if (index < 0 || std::size_t(index) >= queues.size()) return nullptr;
    return &queues[std::size_t(index)];
}

vst3::IParamValueQueue* CParameterChanges::addParameterData(const vst3::ParamID& id, vst3::int32& index) {
    // A parameter that already has a queue gets it back, which keeps one queue per parameter. The
    // pointer goes into the vector: adding another parameter may move the queues, and clear()
    // destroys them, so it must not be kept across either.
    for (std::size_t i = 0; i < queues.size(); ++i) {
        if (queues[i].getParameterId() == id) {
            index = vst3::int32(i);
            return &queues[i];
        }
    }
    queues.emplace_back(id);
    index = vst3::int32(queues.size() - 1);
    return &queues.back();
}

void CParameterChanges::set(vst3::ParamID id, double value) {
    vst3::int32 index = 0;
    // Setting the same parameter twice before a clear leaves two points at offset 0, the newer one
    // last.
    addParameterData(id, index)->addPoint(0, value, index);
}

vst3::tresult CEventList::getEvent(vst3::int32 index, vst3::Event& e) {
    if (index < 0 || std::size_t(index) >= events.size()) return vst3::kInvalidArgument;
    e = events[std::size_t(index)];
    return vst3::kResultOk;
}

vst3::tresult CEventList::addEvent(vst3::Event& e) {
    events.push_back(e);
    return vst3::kResultOk;
}

void CEventList::addMidi(vst3::int32 offset, const std::uint8_t* bytes, std::size_t size) {
    // Two-byte messages such as program change and channel pressure end here, which also keeps the
    // reads of bytes[1] and bytes[2] in range.
    if (size < 3) return;
    const int kind = bytes[0] & 0xF0;
    const vst3::int16 channel = vst3::int16(bytes[0] & 0x0F);
    vst3::Event e{};
    e.sampleOffset = offset;
    // A note-on with velocity 0 is a note-off in MIDI, so it falls through to the next branch.
    if (kind == 0x90 && bytes[2] > 0) {
        e.type = vst3::Event::kNoteOnEvent;
        // Velocity is scaled to 0..1: the bytes 90 3C 64 give channel 0, pitch 60 and 100/127,
        // about 0.787. The -1 says the note has no id, so its note-off is matched by channel and
        // pitch.
        e.noteOn = vst3::NoteOnEvent{channel, vst3::int16(bytes[1]), 0.0f, float(bytes[2]) / 127.0f, 0, -1};
    } else if (kind == 0x80 || kind == 0x90) {
        e.type = vst3::Event::kNoteOffEvent;
        e.noteOff = vst3::NoteOffEvent{channel, vst3::int16(bytes[1]), float(bytes[2]) / 127.0f, -1, 0.0f};
    } else if (kind == 0xA0) {
        e.type = vst3::Event::kPolyPressureEvent;
        e.polyPressure =
            vst3::PolyPressureEvent{channel, vst3::int16(bytes[1]), float(bytes[2]) / 127.0f, -1};
    } else {
        return;
    }
    events.push_back(e);
}

} // namespace vst3_host
