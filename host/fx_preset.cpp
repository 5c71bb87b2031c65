/*
 * Converts between the bytes of a chunk preset file and a CFxPreset. Programs and banks share the
 * first 28 bytes, then differ in header length and content, and both end with a chunk size
 * followed by the chunk itself. Parsing checks sizes before it reads the fields they cover, and
 * encoding writes the fields in the same order. The plug-in id is kept but not judged by parse;
 * checkPlugin does that separately.
 */
#include "host/fx_preset.h"

#include "host/byte_order.h"
#include "host/host_error.h"
#include "host/plugin_instance.h"

#include <algorithm>
#include <cctype>

namespace {

using byte_order::appendBE32;
using byte_order::readBE32;

constexpr std::size_t kNameField = 28;
// 28 shared bytes, 28 for the name and 4 for the chunk size.
constexpr std::size_t kProgramHeader = 60;
// 28 shared bytes, 4 for the current program, 124 reserved and 4 for the chunk size.
constexpr std::size_t kBankHeader = 160;
constexpr std::size_t kBankReserved = 124;

// Does no bounds check: the caller must know that four bytes exist at this offset.
std::int32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int32_t(readBE32(b.data() + at));
}

} // namespace

CFxPreset CFxPreset::parse(const std::vector<std::uint8_t>& bytes) {
    // Covers the shared fields, the last of which is at offset 24 to 27.
    if (bytes.size() < 28) throw CHostError("preset file is too short");
    if (be32(bytes, 0) != kChunkMagic) throw CHostError("not a preset file (no CcnK magic)");
    const std::int32_t fxMagic = be32(bytes, 8);
    if (fxMagic == kProgramParams || fxMagic == kBankParams)
        throw CHostError("preset holds a parameter list; only chunk presets (FPCh, FBCh) are supported");
    if (fxMagic != kProgramChunk && fxMagic != kBankChunk) throw CHostError("preset has an unknown fxMagic");

    CFxPreset p;
    p.bank = fxMagic == kBankChunk;
    p.fxId = be32(bytes, 16);
    p.fxVersion = be32(bytes, 20);
    p.count = be32(bytes, 24);
    const std::size_t header = p.bank ? kBankHeader : kProgramHeader;
    // A second check, as the full header length is known only once the kind is.
    if (bytes.size() < header) throw CHostError("preset file is too short");
    if (p.bank) {
        p.currentProgram = be32(bytes, 28);
    } else {
        const auto* name = reinterpret_cast<const char*>(bytes.data() + 28);
        // The name ends at its first zero byte, or after all 28 when there is none.
        p.programName.assign(name, std::find(name, name + kNameField, '\0'));
    }
    // The size is the header's last field: offset 56 for a program, 156 for a bank.
    const std::int32_t chunkSize = be32(bytes, header - 4);
    // The subtraction cannot wrap, because the size check above guarantees a full header. Bytes
    // after the chunk are accepted and ignored.
    if (chunkSize < 0 || std::size_t(chunkSize) > bytes.size() - header)
        throw CHostError("preset chunk size runs past the end of the file");
    p.chunk.assign(bytes.begin() + std::ptrdiff_t(header),
                   bytes.begin() + std::ptrdiff_t(header) + chunkSize);
    return p;
}

std::vector<std::uint8_t> CFxPreset::encode() const {
    const std::size_t header = bank ? kBankHeader : kProgramHeader;
    std::vector<std::uint8_t> out;
    out.reserve(header + chunk.size());
    appendBE32(out, std::uint32_t(kChunkMagic));
    // The size leaves out the magic and this field itself: a program with a 100-byte chunk gives
    // 60 + 100 - 8 = 152.
    appendBE32(out, std::uint32_t(header + chunk.size() - 8));
    appendBE32(out, std::uint32_t(bank ? kBankChunk : kProgramChunk));
    appendBE32(out, bank ? 2u : 1u);
    appendBE32(out, std::uint32_t(fxId));
    appendBE32(out, std::uint32_t(fxVersion));
    appendBE32(out, std::uint32_t(count));
    if (bank) {
        appendBE32(out, std::uint32_t(currentProgram));
        out.insert(out.end(), kBankReserved, 0);
    } else {
        // At most 27 characters are kept, so the zero fill below always ends the name.
        const std::size_t n = std::min(programName.size(), kNameField - 1);
        out.insert(out.end(), programName.begin(), programName.begin() + std::ptrdiff_t(n));
        out.insert(out.end(), kNameField - n, 0);
    }
    appendBE32(out, std::uint32_t(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

void CFxPreset::checkPlugin(std::int32_t uniqueID) const {
    if (fxId == uniqueID) return;
    throw CHostError("preset is for plug-in '" + fourCharacters(fxId) + "', not '" +
                     fourCharacters(uniqueID) + "'");
}

bool fxFileIsBank(const std::string& path) {
    const auto dot = path.find_last_of('.');
    // Only the text after the last dot counts: "a.b.FXB" gives "fxb" once lowered. Without a dot
    // the extension is empty and the function throws.
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "fxb") return true;
    if (ext == "fxp") return false;
    throw CUsageError("state file '" + path + "' must end in .fxb (bank) or .fxp (program)");
}
