/*
 * Checks the preset file format in both directions. Bytes made by encode are compared at fixed
 * offsets, then parsed back, and files damaged in one place must make parse throw a CHostError
 * whose message gives the reason. One sample preset, as a program or as a bank, is the source of
 * the files. The offsets are written out as plain numbers here, so a layout mistake made alike in
 * encode and parse would still show.
 */
#include "host/byte_order.h"
#include "host/fx_preset.h"
#include "host/host_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The two kinds differ in more than the flag: a bank counts 1 program and has an empty name, a
// program counts 52 parameters and has a name. The chunk has 9 bytes with a zero in the middle, so
// padding to four bytes or stopping at a zero would change it.
CFxPreset sample(bool bank) {
    CFxPreset p;
    p.bank = bank;
    p.fxId = 0x566E7871; // 'Vnxq'
    p.fxVersion = 3;
    p.count = bank ? 1 : 52;
    p.currentProgram = 0;
    p.programName = bank ? "" : "Glass Bells";
    p.chunk = {0x9A, 0x99, 0x99, 0x3F, 0, 1, 2, 3, 0xFF};
    return p;
}

// Reads four bytes without a bounds check, which is why the callers assert the file size first.
std::uint32_t be(const Bytes& b, std::size_t at) {
    return byte_order::readBE32(b.data() + at);
}

TEST(FxPreset, ProgramFileLayoutIsBigEndianWithTheChunkAt60) {
    const Bytes b = sample(false).encode();
    ASSERT_EQ(b.size(), 60u + 9u);
    EXPECT_EQ(be(b, 0), 0x43636E4Bu);  // CcnK
    // The size leaves out the first 8 bytes, the magic and the size field itself: 69 - 8 = 61.
    EXPECT_EQ(be(b, 4), b.size() - 8); // byteSize
    EXPECT_EQ(be(b, 8), 0x46504368u);  // FPCh
    EXPECT_EQ(be(b, 12), 1u);          // version
    EXPECT_EQ(be(b, 16), 0x566E7871u); // fxID
    EXPECT_EQ(be(b, 20), 3u);          // fxVersion
    EXPECT_EQ(be(b, 24), 52u);         // numParams
    // The string is read up to the first zero byte, so a match also proves that the name is
    // terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[28])), "Glass Bells");
    EXPECT_EQ(be(b, 56), 9u); // chunkSize
    EXPECT_EQ(Bytes(b.begin() + 60, b.end()), sample(false).chunk);
}

TEST(FxPreset, BankFileLayoutHasCurrentProgramReservedAndTheChunkAt160) {
    CFxPreset p = sample(true);
    p.currentProgram = 0;
    const Bytes b = p.encode();
    ASSERT_EQ(b.size(), 160u + 9u);
    EXPECT_EQ(be(b, 8), 0x46424368u); // FBCh
    EXPECT_EQ(be(b, 12), 2u);
    EXPECT_EQ(be(b, 24), 1u); // numPrograms
    // These are the 124 reserved bytes between currentProgram at 28 and the chunk size at 156.
    for (std::size_t i = 32; i < 156; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(be(b, 156), 9u);
    EXPECT_EQ(Bytes(b.begin() + 160, b.end()), p.chunk);
}

TEST(FxPreset, RoundTripKeepsEveryFieldAndPicksTheChunkIndex) {
    for (bool bank : {false, true}) {
        const CFxPreset p = sample(bank);
        const CFxPreset q = CFxPreset::parse(p.encode());
        EXPECT_EQ(q.bank, bank);
        EXPECT_EQ(q.fxId, p.fxId);
        EXPECT_EQ(q.fxVersion, p.fxVersion);
        EXPECT_EQ(q.count, p.count);
        EXPECT_EQ(q.programName, p.programName);
        EXPECT_EQ(q.chunk, p.chunk);
        // This is the index the plug-in's chunk calls take: 0 for the whole bank, 1 for a single
        // program.
        EXPECT_EQ(q.chunkIndex(), bank ? 0 : 1);
    }
}

TEST(FxPreset, ByteSizeIsIgnoredAndTrailingBytesAreNotPartOfTheChunk) {
    Bytes b = sample(false).encode();
    b[4] = b[5] = b[6] = b[7] = 0xFF; // a writer that got byteSize wrong
    b.push_back(0x55);
    EXPECT_EQ(CFxPreset::parse(b).chunk, sample(false).chunk);
}

TEST(FxPreset, WrongMagicShortFilesAndBadChunkSizesAreRejected) {
    const Bytes good = sample(false).encode();
    const Bytes goodBank = sample(true).encode();
    // The file is taken by value, so each damaged case starts from an intact copy. The shift runs
    // 24, 16, 8, 0, which puts the most significant byte first.
    auto with = [](Bytes b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    };
    // The cuts sit at the edges: 59 bytes are one short of a program header, and 120 would do for
    // a program but not for a bank's 160. Read as signed, 0xFFFFFFF0 is -16, which must not slip
    // past the size check.
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"27 bytes", Bytes(good.begin(), good.begin() + 27), "too short"},
        {"program header cut", Bytes(good.begin(), good.begin() + 59), "too short"},
        {"bank header cut", Bytes(goodBank.begin(), goodBank.begin() + 120), "too short"},
        {"chunk cut", Bytes(good.begin(), good.end() - 1), "past the end"},
        {"negative chunk size", with(good, 56, 0xFFFFFFF0u), "past the end"},
        {"no CcnK", with(good, 0, 0x4B6E6343u), "CcnK"},
        {"parameter program", with(good, 8, 0x4678436Bu), "parameter list"},
        {"parameter bank", with(goodBank, 8, 0x4678426Bu), "parameter list"},
        {"unknown fxMagic", with(good, 8, 0x41424344u), "unknown fxMagic"},
    };
    for (const Case& c : cases) {
        try {
            CFxPreset::parse(c.file);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const CHostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(FxPreset, APresetOfAnotherPluginIsRefused) {
    const CFxPreset p = sample(true);
    EXPECT_NO_THROW(p.checkPlugin(0x566E7871));
    try {
        p.checkPlugin(0x41424344);
        ADD_FAILURE() << "a foreign preset was accepted";
    } catch (const CHostError& e) {
        // The message names the preset's own id first and the plug-in's second, both as four
        // characters.
        EXPECT_NE(std::string(e.what()).find("'Vnxq', not 'ABCD'"), std::string::npos) << e.what();
    }
}

TEST(FxPreset, TheFileExtensionChoosesBankOrProgram) {
    EXPECT_TRUE(fxFileIsBank("state.fxb"));
    EXPECT_TRUE(fxFileIsBank("STATE.FXB"));
    // The end of the path decides, so a folder named like a bank has no say.
    EXPECT_FALSE(fxFileIsBank("dir.fxb/one.fxp"));
    EXPECT_THROW(fxFileIsBank("state.wav"), CUsageError);
    EXPECT_THROW(fxFileIsBank("state"), CUsageError);
}

} // namespace
