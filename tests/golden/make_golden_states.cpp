// Writes the program states the golden editor pictures are taken from:
//   make_golden_states FOLDER
// drawn_sequence.fxp: a line of notes over the grid with the playhead on it;
// random_curve.fxp: the post-filter curve randomized from a fixed seed;
// panel_own_transport.fxb: a bank (whose header holds the sync option) with
// the instrument's own play and stop keys instead of the host's transport
// and its sync offset.
// All are made from the instrument's own state, so they follow its format.
#include "engine/engine.h"
#include "formats/vst2/vst_plugin.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

vst2::iptr VX_VST_CALL quietHost(vst2::AEffect*, std::int32_t opcode, std::int32_t, vst2::iptr, void*,
                                 float) {
    return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

void appendBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// A program or bank chunk file ('CcnK' ... 'FPCh' or 'FBCh'), as a host
// saves one.
bool writeState(CVstPlugin& plugin, const std::string& path, bool bank) {
    void* data = nullptr;
    const std::int32_t size = plugin.getChunk(&data, !bank);
    if (size <= 0 || data == nullptr) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    constexpr std::size_t kProgramHeader = 60, kName = 28, kBankHeader = 160, kBankReserved = 124;
    const std::size_t header = bank ? kBankHeader : kProgramHeader;
    std::vector<std::uint8_t> out;
    appendBE32(out, 0x43636E4Bu);
    appendBE32(out, std::uint32_t(header + std::size_t(size) - 8));
    appendBE32(out, bank ? 0x46424368u : 0x46504368u);
    appendBE32(out, bank ? 2 : 1);
    appendBE32(out, std::uint32_t(plugin.getAeffect()->uniqueID));
    appendBE32(out, std::uint32_t(plugin.getAeffect()->version));
    if (bank) {
        appendBE32(out, std::uint32_t(plugin.getAeffect()->numPrograms));
        appendBE32(out, 0);
        out.insert(out.end(), kBankReserved, 0);
    } else {
        appendBE32(out, std::uint32_t(plugin.getAeffect()->numParams));
        out.insert(out.end(), kName, 0);
    }
    appendBE32(out, std::uint32_t(size));
    out.insert(out.end(), bytes, bytes + size);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

void drawSequence(CEngine& e) {
    // Two bars of a bass line, then a rising run and a held high note.
    static constexpr int kPhrase[16] = {48, 48, 55, 48, 51, 48, 58, 57, 48, 48, 55, 60, 63, 60, 58, 55};
    CSequencer& seq = e.sequencer;
    for (int s = 0; s < 64; ++s) seq.setStep(s, kPhrase[(s / 4) % 16]);
    for (int s = 64; s < 96; ++s) seq.setStep(s, 50 + (s - 64) / 2);
    for (int s = 96; s < 128; ++s) seq.setStep(s, s < 112 ? 66 : 62 - (s - 112) / 4);
    seq.showPlayhead(41.5f / 128.0f);
}

void randomCurve(CEngine& e) {
    e.random.seed(26919);
    e.modules.postFilterCurve.input(CPostFilterCurve::kRandomize, 0.0f);
}

void ownTransport(CEngine& e) {
    e.syncToHost.store(false);
    e.applySyncMode(false);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_golden_states FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Picture {
        const char* file;
        void (*make)(CEngine&);
        bool bank;
    };
    for (const Picture p :
         {Picture{"drawn_sequence.fxp", drawSequence, false}, Picture{"random_curve.fxp", randomCurve, false},
          Picture{"panel_own_transport.fxb", ownTransport, true}}) {
        CVstPlugin plugin(quietHost);
        p.make(plugin.getEngine());
        if (!writeState(plugin, folder + "/" + p.file, p.bank)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), p.file);
            return 1;
        }
    }
    return 0;
}
