#pragma once

#include <cstdint>

class CEngine;
class CEventSink;
struct CBlockContext;

// One audio block: transport, event order, the choice of path and the
// per-sample chain.
class CBlockChain {
public:
    // [audio] Adds to the outputs when replacing is false, overwrites them otherwise.
    static void run(CEngine& engine, CBlockContext& context, CEventSink* sink, float** outputs,
                    std::int32_t frames, bool replacing);
};
