/*
 * Tests the WAV reader CWaveFile and the chunk walker CRiffReader against files that the builder
 * writes to a temporary folder. A typical test puts chunks together, opens the result, checks the
 * fields taken from the header, then reads samples and compares them with what went in. The
 * refusal tests also check lastError, which stays null for some failures and holds a fixed text
 * for others. Tables of cases cover the accepted layouts, the refused files and the mapping from
 * format fields to sample encoding.
 */
#include "samples/riff_reader.h"
#include "samples/wave_file.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <cstring>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace wavtest;

namespace {

// Members are destroyed in reverse order, so wave goes before temp removes the folder. A file
// still open at that point could not be deleted on Windows.
struct WaveFileTest : ::testing::Test {
    TempDir temp;
    CWaveFile wave;
};

TEST_F(WaveFileTest, OpensAPlainFileAtItsSamplesWithTheFormatFields) {
    Format f;
    f.channels = 2;
    f.rate = 22050;
    // Four values in two channels make two frames of 4 bytes, hence the data size of 8 below. The
    // values include a negative one and the lowest 16-bit number to catch sign errors.
    const std::string path = temp.write("plain.wav", wav(f, pcm16({1, -2, 300, -32768})));
    ASSERT_TRUE(wave.open(path));
    EXPECT_EQ(wave.formatTag, 1);
    EXPECT_EQ(wave.channels, 2);
    EXPECT_EQ(wave.sampleRate, 22050u);
    EXPECT_EQ(wave.avgBytesPerSec, 22050u * 4);
    EXPECT_EQ(wave.blockAlign, 4);
    EXPECT_EQ(wave.bitsPerSample, 16);
    EXPECT_EQ(wave.dataSize, 8u);
    std::int16_t s[4] = {};
    // The count is in frames, not values: 2 frames fill all four entries of s.
    ASSERT_TRUE(wave.readSamples16(s, 2));
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], -2);
    EXPECT_EQ(s[2], 300);
    EXPECT_EQ(s[3], -32768);
    EXPECT_EQ(wave.lastError, nullptr);
    EXPECT_TRUE(wave.close());
    EXPECT_TRUE(wave.close()) << "closing twice is harmless";
}

// Layouts a reader must accept: the chunk order is free, other chunks are
// skipped with their pad byte, and the format chunk may be longer.
TEST_F(WaveFileTest, AcceptsDataFirstPaddedChunksLongFormatsAndAnyFormatTag) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Format f;
    const Bytes data = pcm16({7, 8, 9});
    Bytes dataFirst, padded, manyChunks;
    putChunk(dataFirst, "data", data);
    putChunk(dataFirst, "fmt ", formatBody(f));
    putChunk(padded, "fmt ", formatBody(f));
    // Three bytes plus a pad byte. A reader that skips only the stored 3 would look for the next
    // chunk id one byte too early.
    putChunk(padded, "odd ", Bytes{1, 2, 3});
    Bytes list;
    putId(list, "INFO");
    putChunk(padded, "LIST", list);
    putChunk(padded, "data", data);
    putChunk(manyChunks, "fmt ", formatBody(f));
    // Bodies of 0 to 6 bytes in turn, so empty, odd and even chunks all have to be skipped.
    for (int i = 0; i < 2000; ++i) putChunk(manyChunks, "junk", Bytes(i % 7, 0xAB));
    putChunk(manyChunks, "data", data);
    Format f18 = f, f40 = f, float32 = f;
    // The basic body has 16 bytes, so 2 extra make 18 and 24 extra make 40.
    f18.extraFormatBytes = 2;
    f40.extraFormatBytes = 24;
    // Only the tag says float; the samples stay 16 bits wide and are read as such. The local name
    // hides the float32 builder inside this test.
    float32.tag = 3;
    const Case cases[] = {
        {"data before fmt", riff(dataFirst)},
        {"odd chunk and LIST before data", riff(padded)},
        {"two thousand chunks before data", riff(manyChunks)},
        {"18-byte format chunk", wav(f18, data)},
        {"40-byte format chunk", wav(f40, data)},
        {"format tag not examined", wav(float32, data)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(wave.open(temp.write("accept.wav", c.file)));
        // Three mono 16-bit samples, whichever chunks stand around them.
        EXPECT_EQ(wave.dataSize, 6u);
        std::int16_t s[3] = {};
        ASSERT_TRUE(wave.readSamples16(s, 3));
        EXPECT_EQ(s[0], 7);
        EXPECT_EQ(s[2], 9);
        // The next case writes the same file name again, so the file is let go first.
        wave.close();
    }
}

// Files that must not open; none of them names a failure text except a
// missing data chunk. Sizes that lie are among them: nothing may hang or
// read past the end.
TEST_F(WaveFileTest, RefusesFilesThatAreNotUsableWaves) {
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    Format f;
    const Bytes data = pcm16({1, 2});
    Bytes bigEndian = wav(f, data);
    // Only the four id bytes change; everything behind them is still a valid little-endian file.
    std::memcpy(bigEndian.data(), "RIFX", 4);
    Bytes shortFormat, zeroFormat, noFormat, noData, hugeSkip, pastEnd, hugeFormat, formatPastEnd;
    Bytes fmt14 = formatBody(f);
    // The last two of the 16 bytes hold the bits per sample, so this body ends just before that
    // field.
    fmt14.resize(14);
    putChunk(shortFormat, "fmt ", fmt14);
    putChunk(shortFormat, "data", data);
    putChunk(zeroFormat, "fmt ", Bytes{});
    putChunk(zeroFormat, "data", data);
    putChunk(noFormat, "data", data);
    putChunk(noData, "fmt ", formatBody(f));
    putChunk(noData, "junk", Bytes{1, 2, 3, 4});
    putChunk(hugeSkip, "fmt ", formatBody(f));
    // Taken as a signed 32-bit number this size is -16, which would move a careless skip backwards
    // and could make it loop. The data chunk behind it must not be found either.
    putChunk(hugeSkip, "junk", Bytes{1, 2}, 0xFFFFFFF0u);
    putChunk(hugeSkip, "data", data);
    putChunk(pastEnd, "fmt ", formatBody(f));
    // Claims 5000 bytes where 2 are stored, so the skip ends far behind the end of the file.
    putChunk(pastEnd, "junk", Bytes{1, 2}, 5000);
    putChunk(pastEnd, "data", data);
    // The body itself is a good format chunk; only the size is wrong, so a reader that allocates
    // what the size asks for would request over 2 GB.
    putChunk(hugeFormat, "fmt ", formatBody(f), 0x80000010u);
    putChunk(hugeFormat, "data", data);
    // Nothing follows this chunk: 64 bytes are claimed and the file ends after 16.
    putChunk(formatPastEnd, "fmt ", formatBody(f), 64);
    const Case cases[] = {
        {"empty file", Bytes{}, nullptr},
        {"shorter than a header", Bytes{'R', 'I', 'F', 'F', 4, 0}, nullptr},
        {"big-endian RIFX", bigEndian, nullptr},
        {"not WAVE", riff(Bytes{}, "AVI "), nullptr},
        {"format chunk of 14 bytes", riff(shortFormat), nullptr},
        {"format chunk of 0 bytes", riff(zeroFormat), nullptr},
        {"format chunk claiming 2 GB", riff(hugeFormat), nullptr},
        {"format chunk running past the end", riff(formatPastEnd), nullptr},
        {"no format chunk", riff(noFormat), nullptr},
        {"no data chunk", riff(noData), CWaveFile::kNoDataChunk},
        {"chunk size with the top bit set", riff(hugeSkip), CWaveFile::kNoDataChunk},
        {"chunk running past the end", riff(pastEnd), CWaveFile::kNoDataChunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that a text in lastError can't come from the case before.
        CWaveFile w;
        EXPECT_FALSE(w.open(temp.write("refuse.wav", c.file)));
        if (c.error)
            EXPECT_STREQ(w.lastError, c.error);
        else
            EXPECT_EQ(w.lastError, nullptr);
    }
    EXPECT_FALSE(wave.open(utf8(temp.dir() / "missing.wav")));
}

TEST_F(WaveFileTest, AShortDataChunkFailsTheReadAndIsSeenBeforeAnyAllocation) {
    Bytes chunks;
    putChunk(chunks, "fmt ", formatBody(Format{}));
    // Six bytes are stored but 2147483632 are claimed. Opening still succeeds and reports the
    // claimed size, so callers have to ask holdsFrames before they allocate by it.
    putChunk(chunks, "data", pcm16({1, 2, 3}), 0x7FFFFFF0u);
    ASSERT_TRUE(wave.open(temp.write("short.wav", riff(chunks))));
    EXPECT_EQ(wave.dataSize, 0x7FFFFFF0u);
    // A mono 16-bit frame takes 2 bytes, so this asks for 1073741816 frames, the full claimed
    // size.
    EXPECT_FALSE(wave.holdsFrames(wave.dataSize / 2));
    EXPECT_STREQ(wave.lastError, CWaveFile::kReadFailed);
    // Both calls leave the same text. Clearing it here proves that the failed read below sets it
    // by itself.
    wave.lastError = nullptr;
    // Three frames are exactly the 6 bytes present.
    EXPECT_TRUE(wave.holdsFrames(3));
    std::int16_t s[8] = {};
    EXPECT_FALSE(wave.readSamples16(s, 8));
    EXPECT_STREQ(wave.lastError, CWaveFile::kReadFailed);
}

TEST_F(WaveFileTest, ReadingTheOtherSampleSizeFailsAndReadsNothing) {
    Format f8;
    f8.bits = 8;
    ASSERT_TRUE(wave.open(temp.write("eight.wav", wav(f8, Bytes{10, 20, 30, 40}))));
    // Filled with -1 so that a read which fails after writing something would show.
    std::int16_t s[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(wave.readSamples16(s, 2));
    EXPECT_STREQ(wave.lastError, CWaveFile::kSizeMismatch);
    EXPECT_EQ(s[0], -1);
    std::uint8_t b[4] = {};
    // All four bytes, beginning with 10, are still there to read after the refused call.
    ASSERT_TRUE(wave.readSamples8(b, 4)) << "the failed read left the position alone";
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[3], 40);
}

// Which storage each header names. 8 and 16 bits ignore the tag as they
// always have; wider samples need PCM or float, directly or as the
// extensible sub-format, and frames without padding.
TEST_F(WaveFileTest, TheFormatFieldsNameTheSampleEncoding) {
    using E = CWaveFile::Encoding;
    struct Case {
        const char* name;
        std::uint16_t tag;
        std::uint16_t bits;
        std::uint16_t channels;
        E expected;
        // The fields from here on have defaults that match a well-formed file, so a row lists them
        // only as far as it needs. Their order matters, as rows fill them by position.
        std::uint16_t subFormat = 1;
        std::int32_t blockAlign = -1;
        std::uint16_t extensionSize = 22;
        bool standardGuid = true;
        std::uint16_t validBits = 0;
    };
    const Case cases[] = {
        {"8-bit PCM", 1, 8, 1, E::kUnsigned8},
        {"16-bit PCM", 1, 16, 2, E::kSigned16},
        {"16-bit, float tag", 3, 16, 1, E::kSigned16},
        {"16-bit extensible float", kExtensible, 16, 2, E::kSigned16, 3},
        {"24-bit PCM", 1, 24, 1, E::kSigned24},
        {"24-bit PCM stereo", 1, 24, 2, E::kSigned24},
        {"32-bit PCM", 1, 32, 2, E::kSigned32},
        {"32-bit float", 3, 32, 1, E::kFloat32},
        {"extensible PCM 24", kExtensible, 24, 2, E::kSigned24},
        {"extensible PCM 24 in 32", kExtensible, 32, 1, E::kSigned32, 1, -1, 22, true, 24},
        {"extensible float", kExtensible, 32, 2, E::kFloat32, 3},
        {"64-bit float", 3, 64, 1, E::kUnsupported},
        {"extensible 64-bit float", kExtensible, 64, 2, E::kUnsupported, 3},
        {"24-bit float", 3, 24, 1, E::kUnsupported},
        {"32-bit ADPCM tag", 2, 32, 1, E::kUnsupported},
        {"24-bit tag 0", 0, 24, 1, E::kUnsupported},
        {"4-bit ADPCM", 0x11, 4, 1, E::kUnsupported},
        {"12-bit PCM", 1, 12, 1, E::kUnsupported},
        {"extensible, unknown GUID", kExtensible, 24, 1, E::kUnsupported, 1, -1, 22, false},
        {"extensible, compressed sub-format", kExtensible, 32, 1, E::kUnsupported, 2},
        {"extensible, extension too short", kExtensible, 24, 1, E::kUnsupported, 1, -1, 0},
        {"24-bit padded to 4 bytes", 1, 24, 1, E::kUnsupported, 1, 4},
        {"32-bit stereo, block align 4", 1, 32, 2, E::kUnsupported, 1, 4},
        {"float, block align 0", 3, 32, 1, E::kUnsupported, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Format f;
        f.tag = c.tag;
        f.bits = c.bits;
        f.channels = c.channels;
        f.subFormat = c.subFormat;
        f.blockAlign = c.blockAlign;
        f.extensionSize = c.extensionSize;
        f.standardGuid = c.standardGuid;
        f.validBits = c.validBits;
        // 48 bytes are a whole number of frames for every non-zero block align in the table, from
        // 1 up to 16 for 64-bit stereo, so a row differs only in its format fields.
        ASSERT_TRUE(wave.open(temp.write("encoding.wav", wav(f, Bytes(48, 0)))));
        EXPECT_EQ(wave.encoding(), c.expected);
        wave.close();
    }
}

TEST_F(WaveFileTest, ExtensibleFormatsKeepTheirSubFormatAndValidBits) {
    Format f;
    f.tag = kExtensible;
    f.bits = 32;
    f.subFormat = 3;
    // Fewer valid bits than the 32 stored, so the test can tell the two fields apart.
    f.validBits = 24;
    ASSERT_TRUE(wave.open(temp.write("ext.wav", wav(f, float32({0.5f})))));
    EXPECT_EQ(wave.formatTag, kExtensible);
    EXPECT_EQ(wave.subFormat, 3);
    EXPECT_EQ(wave.validBitsPerSample, 24);
    EXPECT_EQ(wave.dataSize, 4u) << "the extension is not taken for samples";
    // A plain file opened afterwards forgets them.
    ASSERT_TRUE(wave.open(temp.write("plain.wav", wav(Format{}, pcm16({1})))));
    EXPECT_EQ(wave.subFormat, 0);
    EXPECT_EQ(wave.validBitsPerSample, 0);
}

TEST_F(WaveFileTest, WiderSamplesAreReadAsStoredAndRefuseOtherSizes) {
    Format f24, f32, ff;
    f24.bits = 24;
    f32.bits = 32;
    ff.bits = 32;
    ff.tag = 3;
    // The two ends of the 24-bit range and -1. Stored low byte first they are 00 00 80, FF FF 7F
    // and FF FF FF, which is what the byte checks below look for.
    ASSERT_TRUE(wave.open(temp.write("24.wav", wav(f24, pcm24({-8388608, 8388607, -1})))));
    std::int16_t wrong[4] = {};
    EXPECT_FALSE(wave.readSamples16(wrong, 1));
    EXPECT_STREQ(wave.lastError, CWaveFile::kSizeMismatch);
    CWaveFile::CSample24 s24[3] = {};
    // Three frames are all there are, so this also shows that the refused 16-bit read used none of
    // them.
    ASSERT_TRUE(wave.readSamples24(s24, 3));
    EXPECT_EQ(s24[0].b[2], 0x80);
    EXPECT_EQ(s24[1].b[0], 0xFF);
    EXPECT_EQ(s24[1].b[2], 0x7F);
    EXPECT_EQ(s24[2].b[1], 0xFF);

    // The lowest value is written as a subtraction because 2147483648 doesn't fit an int before
    // the minus is applied.
    ASSERT_TRUE(wave.open(temp.write("32.wav", wav(f32, pcm32({-2147483647 - 1, 123456789})))));
    std::int32_t s32[2] = {};
    ASSERT_TRUE(wave.readSamples32(s32, 2));
    EXPECT_EQ(s32[0], -2147483647 - 1);
    EXPECT_EQ(s32[1], 123456789);

    ASSERT_TRUE(wave.open(temp.write("f.wav", wav(ff, float32({-0.75f, 1.5f, 0.0f})))));
    float sf[3] = {};
    // The file holds three frames. After this refusal the next read must still begin at the first
    // of them.
    EXPECT_FALSE(wave.readSamplesFloat(sf, 4)) << "more frames than the data holds";
    ASSERT_TRUE(wave.readSamplesFloat(sf, 3));
    EXPECT_EQ(sf[0], -0.75f);
    EXPECT_EQ(sf[1], 1.5f);
}

TEST_F(WaveFileTest, RiffReaderAscendsOnlyBelowTheOuterChunkAndDescendsInOrder) {
    Bytes chunks;
    putChunk(chunks, "fmt ", formatBody(Format{}));
    putChunk(chunks, "abc ", Bytes{1, 2, 3});
    putChunk(chunks, "data", pcm16({5}));
    CRiffReader r(temp.write("walk.wav", riff(chunks)));
    ASSERT_TRUE(r.isOpen());
    EXPECT_EQ(r.depth(), 1u);
    EXPECT_STREQ(r.chunkId(), "RIFF");
    EXPECT_STREQ(r.formType(), "WAVE");
    const std::int64_t start = r.position();
    // The RIFF chunk is the outermost one, so there is nothing to go up to, and the position must
    // not move.
    EXPECT_FALSE(r.ascend());
    EXPECT_EQ(r.position(), start);
    const char* expected[] = {"fmt ", "abc ", "data"};
    for (const char* id : expected) {
        ASSERT_TRUE(r.descend()) << id;
        EXPECT_STREQ(r.chunkId(), id);
        // A form type belongs to container chunks such as RIFF; the chunks walked here have none.
        EXPECT_EQ(r.formType(), nullptr);
        EXPECT_TRUE(r.ascend());
    }
    EXPECT_FALSE(r.descend()) << "no chunk after the last";
    EXPECT_EQ(r.position(), start) << "a failed search goes back to the start of the RIFF body";
    // Finding a chunk by name passes over the format chunk in front of it.
    ASSERT_TRUE(r.descend("abc "));
    EXPECT_EQ(r.chunkSize(), 3u);
    EXPECT_EQ(r.top()->dataEnd - r.top()->dataStart, 4) << "odd sizes end on the pad byte";
    EXPECT_FALSE(r.descend("ABC ")) << "ids are case-sensitive";
}

TEST_F(WaveFileTest, ANonRiffFileLeavesTheReaderWithoutAFile) {
    // Twelve bytes, as many as a RIFF header has, so the content and not the length is the reason
    // for the refusal.
    CRiffReader r(temp.write("text.wav", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}));
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.chunkId(), nullptr);
    EXPECT_FALSE(r.descend("fmt "));
}

TEST_F(WaveFileTest, AFolderIsNoWaveFile) {
    // The slash makes write create a folder with a wave file's name, which exists but is no
    // regular file.
    temp.write("folder.wav/inner.wav", wav(Format{}, pcm16({1})));
    EXPECT_FALSE(wave.open(utf8(temp.dir() / "folder.wav")));
}

#ifndef _WIN32
TEST_F(WaveFileTest, APipeIsRefusedInsteadOfWaitedFor) {
    const std::string pipe = utf8(temp.dir() / "pipe.wav");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a reader
    // that doesn't check the file type first would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(wave.open(pipe)) << "no writer will ever come";
}
#else
TEST_F(WaveFileTest, TheConsoleDeviceIsRefusedInsteadOfReadFrom) {
    // Windows resolves these names to devices from any folder, so an ordinary open would succeed
    // without such a file on disk.
    EXPECT_FALSE(wave.open("CON"));
    EXPECT_FALSE(wave.open("NUL"));
}
#endif

TEST_F(WaveFileTest, OpensFilesInFoldersWithNonAsciiNames) {
    // The folder name holds a two-byte and a three-byte UTF-8 character, which a reader that takes
    // the path in the system's code page would not find on Windows.
    const std::string path = temp.write("Schl\xC3\xA4ge \xE9\x9F\xB3/loop.wav", wav(Format{}, pcm16({4, 5})));
    ASSERT_TRUE(wave.open(path));
    EXPECT_EQ(wave.dataSize, 4u);
}

} // namespace
