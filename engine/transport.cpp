#include "engine/transport.h"

#include "engine/block_context.h"
#include "engine/engine.h"

namespace {
constexpr std::uint32_t kRepositionInterval = 10000;
constexpr std::int32_t kTimeFilter = vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstClockValid;
} // namespace

CTransportBlock CTransport::beginBlock(CEngine& engine, CBlockContext& context, std::int32_t frames) {
    CTransportBlock block;
    context.repositionCounter += std::uint32_t(frames);
    if (context.repositionCounter > kRepositionInterval) {
        context.repositionCounter = 0;
        if (engine.plugin) engine.values.outputLatency.store(engine.plugin->outputLatency());
    }
    const vst2::VstTimeInfo* time = engine.plugin ? engine.plugin->timeInfo(kTimeFilter) : nullptr;
    if (time && engine.syncToHost.load()) {
        const bool ppqValid = (time->flags & vst2::kVstPpqPosValid) != 0;
        if (ppqValid) context.lastHostBeatPosition = time->ppqPos;
        context.expectedPosition = std::int32_t(time->samplePos);
    }
    context.expectedPosition += frames;
    return block;
}
