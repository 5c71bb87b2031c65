#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A chunk preset file: .fxp (one program, 'FPCh') or .fxb (a bank, 'FBCh').
// All header fields are big-endian; the chunk is the plug-in's own bytes.
struct CFxPreset {
    static constexpr std::int32_t kChunkMagic = 0x43636E4B;    // 'CcnK'
    static constexpr std::int32_t kProgramChunk = 0x46504368;  // 'FPCh'
    static constexpr std::int32_t kBankChunk = 0x46424368;     // 'FBCh'
    static constexpr std::int32_t kProgramParams = 0x4678436B; // 'FxCk'
    static constexpr std::int32_t kBankParams = 0x4678426B;    // 'FxBk'

    bool bank = false;
    std::int32_t fxId = 0;
    std::int32_t fxVersion = 1;
    std::int32_t count = 0; // numParams (program) or numPrograms (bank)
    std::int32_t currentProgram = 0;
    std::string programName;
    std::vector<std::uint8_t> chunk;

    // The effGetChunk/effSetChunk index that belongs to this kind: 1 for a
    // program, 0 for a bank.
    std::int32_t chunkIndex() const { return bank ? 0 : 1; }

    // [any] Throws CHostError for anything but a complete chunk preset. The
    // header's byteSize is ignored; the chunk must lie inside the bytes.
    static CFxPreset parse(const std::vector<std::uint8_t>& bytes);
    // [any]
    std::vector<std::uint8_t> encode() const;
    // [any] Throws CHostError unless the preset was made by the plug-in
    // with this uniqueID.
    void checkPlugin(std::int32_t uniqueID) const;
};

// [any] Whether a file name asks for a bank (.fxb) or a program (.fxp);
// throws CUsageError for any other extension.
bool fxFileIsBank(const std::string& path);
