/*
 * Holds the VST 3 bundle against the VST 2 library: the same MIDI must give the same samples, the
 * parameters must agree and a state must pass between them. Both are driven through the CPlugin
 * interface by the one render function, so a difference comes from the plug-in or its adapter. The
 * other tests cover the host's own side: its checks on a bundle, its reasons for refusing one and
 * its memory stream.
 */
#include "host/file_io.h"
#include "host/host_error.h"
#include "host/plugin.h"
#include "host/vornix_loops.h"
#include "host/vst3_bundle.h"
#include "host/vst3_checks.h"
#include "host/vst3_host_objects.h"
#include "host/vst3_plugin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Events = std::vector<CMidiFile::TimedEvent>;

// A program change has one data byte, so it passes a size of 2 and leaves the third byte at 0.
CMidiFile::TimedEvent message(std::int64_t frame, std::uint8_t a, std::uint8_t b, std::uint8_t c = 0,
                              std::uint8_t size = 3) {
    CMidiFile::TimedEvent e;
    e.frame = frame;
    e.bytes[0] = a;
    e.bytes[1] = b;
    e.bytes[2] = c;
    e.size = size;
    return e;
}

// Blocks of 256 frames at 48 kHz with the demo loop in slot 0; each block's
// messages at their offsets.
std::vector<float> render(CPlugin& plugin, const std::vector<Events>& blocks, int count) {
    constexpr std::int32_t kBlock = 256;
    plugin.transport().setTempo(120.0);
    // Rate, block size and loop are set before resume, so the first block already plays with them.
    plugin.setup(48000.0, kBlock);
    vornix_loops::placeLoops(plugin, {{0, VX_SOURCE_DIR "/examples/demo_loop.wav"}});
    plugin.resume();
    std::vector<float> left(kBlock), right(kBlock), out;
    float* outputs[] = {left.data(), right.data()};
    for (int b = 0; b < count; ++b) {
        // The buffers are reused, and a block that left them untouched would otherwise repeat the
        // previous one.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        // Blocks beyond the list get no messages but are still rendered: 200 blocks are 51200
        // frames, a little over a second, so held notes and tails are compared too.
        plugin.process(std::size_t(b) < blocks.size() ? blocks[std::size_t(b)] : Events{}, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            // Left and right alternate in the result, which is why an index is halved to get its
            // frame.
            out.push_back(left[std::size_t(i)]);
            out.push_back(right[std::size_t(i)]);
        }
    }
    plugin.suspend();
    return out;
}

TEST(Vst3Host, TheBundleSoundsLikeTheVst2LibrarySampleForSample) {
    // Notes at offsets, the sustain pedal over a note-off, a pitch bend and a
    // program change that picks another pattern: in VST 3 the last three go
    // through the controller's MIDI mapping.
    const std::vector<Events> blocks = {
        {message(0, 0x90, 48, 100), message(100, 0xB0, 64, 127)},
        {message(17, 0x80, 48, 0), message(200, 0x90, 55, 90)},
        {message(9, 0xC0, 2, 0, 2)},
        {message(31, 0xE0, 0, 80), message(64, 0xB0, 64, 0)},
        {message(5, 0x80, 55, 0)},
    };
    CVst3Plugin vst3(VX_VST3_BUNDLE);
    const auto vst2 = openPlugin(VX_VST2_LIBRARY);
    const std::vector<float> a = render(*vst2, blocks, 200);
    const std::vector<float> b = render(vst3, blocks, 200);
    ASSERT_EQ(a.size(), b.size());
    float peak = 0.0f;
    // The size of the list stands for no difference found, since no valid index can equal it.
    std::size_t firstDifference = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        peak = std::max(peak, std::abs(a[i]));
        if (a[i] != b[i] && firstDifference == a.size()) firstDifference = i;
    }
    // Two silent renders would also be equal, so the sound must be shown to be there.
    EXPECT_GT(peak, 0.01f);
    EXPECT_EQ(firstDifference, a.size()) << "first difference at frame " << firstDifference / 2;
}

TEST(Vst3Host, StateAndParametersMatchTheVst2Library) {
    CVst3Plugin vst3(VX_VST3_BUNDLE);
    const auto vst2 = openPlugin(VX_VST2_LIBRARY);
    EXPECT_STREQ(vst3.format(), "VST 3");
    EXPECT_TRUE(vst3.isVornix());
    EXPECT_EQ(vst3.numOutputs(), 2);
    ASSERT_EQ(vst3.numParams(), vst2->numParams());
    for (std::int32_t i = 0; i < vst2->numParams(); ++i) {
        EXPECT_EQ(vst3.parameterName(i), vst2->parameterName(i)) << "parameter " << i;
        EXPECT_DOUBLE_EQ(vst3.parameter(i), vst2->parameter(i)) << "parameter " << i;
    }
    // A state made in one format restores in the other and back to the same
    // bytes (the loop's path is kept relative to each binary's own folder,
    // so the bytes in between may differ there).
    vornix_loops::placeLoops(*vst2, {{0, VX_SOURCE_DIR "/examples/demo_loop.wav"}});
    const std::vector<std::uint8_t> saved = vst2->state();
    vst3.setState(saved);
    // A fresh instance is used so that its state can come from nowhere but the VST 3 side.
    const auto back = openPlugin(VX_VST2_LIBRARY);
    back->setState(vst3.state());
    EXPECT_EQ(back->state(), saved);
    // Indices start at 0, so the parameter count itself is the first one out of range.
    EXPECT_THROW(vst3.setParameter(vst3.numParams(), 0.5), CHostError);
}

TEST(Vst3Host, TheBundlePassesTheHostsChecks) {
    // The report is thrown away with this file; just the number of failures matters.
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(runChecks(vst3Checks(), std::string(VX_VST3_BUNDLE), sink), 0);
    std::fclose(sink);
}

TEST(Vst3Host, BundlesWithoutABinaryForThisSystemAreRefusedWithAReason) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(::testing::TempDir()) / "vst3_host_test";
    // Clears what an earlier run may have left, so the folders hold exactly what is made below.
    fs::remove_all(root);
    // This bundle has a binary folder, but for another architecture. The next one has the right
    // folder with a text file in it, so the search succeeds and the loading fails.
    fs::create_directories(root / "Empty.vst3" / "Contents" / "other-arch");
    fs::create_directories(root / "Text.vst3" / "Contents" / vst3_bundle::architecture());
#ifdef _WIN32
    const char* binary = "Text.vst3";
#else
    const char* binary = "Text.so";
#endif
    file_io::writeFile((root / "Text.vst3" / "Contents" / vst3_bundle::architecture() / binary).string(),
                       {'n', 'o', '\n'});
    struct Case {
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {(root / "Missing.vst3").string(), "no such VST 3 bundle"},
        {(root / "Empty.vst3").string(), "holds no binary for"},
        {(root / "Text.vst3").string(), "cannot load"},
    };
    for (const Case& c : cases) {
        // The name alone decides, since this must hold for the missing bundle as well.
        EXPECT_TRUE(isVst3Path(c.path));
        try {
            CVst3Plugin plugin(c.path);
            ADD_FAILURE() << c.path << " was loaded";
        } catch (const CHostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(isVst3Path("Vornix VSTi.so"));
    // A trailing slash, as a path to a folder may have, must not hide the extension.
    EXPECT_TRUE(isVst3Path("Vornix.vst3/"));
}

TEST(Vst3Host, TheMemoryStreamReadsWritesAndSeeksWithinItsBytes) {
    vst3_host::CMemoryStream s({1, 2, 3});
    std::uint8_t buffer[8] = {};
    vst3::int32 n = -1;
    vst3::int64 at = -1;
    EXPECT_EQ(s.read(buffer, 2, &n), vst3::kResultOk);
    EXPECT_EQ(n, 2);
    // Asking for 8 bytes with 1 left is no error: the count reports how many were read, and at the
    // end it is 0.
    EXPECT_EQ(s.read(buffer, 8, &n), vst3::kResultOk);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(buffer[0], 3);
    EXPECT_EQ(s.read(buffer, 8, &n), vst3::kResultOk);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s.seek(-1, vst3::kIBSeekEnd, &at), vst3::kResultOk);
    // One back from the end of 3 bytes is position 2, so the write below replaces the 3 and adds
    // one byte.
    EXPECT_EQ(at, 2);
    std::uint8_t more[] = {7, 8};
    EXPECT_EQ(s.write(more, 2, &n), vst3::kResultOk);
    EXPECT_EQ(s.bytes(), (std::vector<std::uint8_t>{1, 2, 7, 8}));
    // From position 4 this would lead to -1, before the first byte.
    EXPECT_EQ(s.seek(-5, vst3::kIBSeekCur, &at), vst3::kInvalidArgument);
    EXPECT_EQ(s.seek(0, 9, &at), vst3::kInvalidArgument);
    EXPECT_EQ(s.read(buffer, -1, &n), vst3::kInvalidArgument);
    // The refused calls must leave the position where the write ended.
    EXPECT_EQ(s.tell(&at), vst3::kResultOk);
    EXPECT_EQ(at, 4);
}

} // namespace
