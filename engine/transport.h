#pragma once

#include <cstdint>

class CEngine;
struct CBlockContext;

// What the transport decided for one block.
struct CTransportBlock {
    bool playing = false;
    bool previewActive = false;
    bool currentLoaded = false;
};

// Places the loops on the host's beat grid or the own transport, once per
// block before any sample is produced.
class CTransport {
public:
    // [audio]
    static CTransportBlock beginBlock(CEngine& engine, CBlockContext& context, std::int32_t frames);
};
