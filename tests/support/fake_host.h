#pragma once

// Host callbacks for instances that tests and benchmarks make directly.

#include "formats/vst2/abi.h"

namespace vxtest {

// A host that only tells its version.
inline vst2::iptr VX_VST_CALL quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, vst2::iptr, void*,
                                        float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// The transport playingHost hands out; the caller moves it on between blocks.
inline vst2::VstTimeInfo hostTime{};

// A host that also answers the time request with hostTime.
inline vst2::iptr VX_VST_CALL playingHost(vst2::AEffect* e, std::int32_t opcode, std::int32_t index,
                                          vst2::iptr value, void* ptr, float opt) {
    if (opcode == vst2::audioMasterGetTime) return reinterpret_cast<vst2::iptr>(&hostTime);
    return quietHost(e, opcode, index, value, ptr, opt);
}

} // namespace vxtest
