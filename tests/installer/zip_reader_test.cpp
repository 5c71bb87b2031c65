// The archive reader against archives made by the zip tool and against
// damaged ones made in memory.
#include "installer/zip_reader.h"

#include "fixture_files.h"
#include "installer_fakes.h"
#include "zip_builder.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because an ASSERT would need a function returning void. After a failed read the test
// goes on with whatever text is there.
std::string readText(const CZipReader& zip, int i) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(zip.read(i, out)) << zip.entry(i).name;
    return std::string(out.begin(), out.end());
}

int indexOf(const CZipReader& zip, const std::string& name) {
    for (int i = 0; i < zip.count(); ++i)
        if (zip.entry(i).name == name) return i;
    return -1;
}

// The same files packed in two ways: all checks must give equal results whether the entries are
// stored or deflated.
class ToolMadeArchive : public ::testing::TestWithParam<const char*> {};

TEST_P(ToolMadeArchive, ListsEveryEntryWithItsPath) {
    std::vector<std::uint8_t> bytes = readFixture(GetParam());
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    // Has to stop the test on a wrong count, as the loop below asks for seven entries. They come
    // in the order of the archive, folders included.
    ASSERT_EQ(zip.count(), 7);
    const char* names[] = {"Quillon/",
                           "Quillon/Docs/",
                           "Quillon/Docs/readme.txt",
                           "Quillon/Docs/images/",
                           "Quillon/Docs/images/dot.gif",
                           "Quillon/data.bin",
                           "Quillon/Empty/"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(zip.entry(i).name, names[i]);
    // Folders are entries of their own, recognised by the slash at the end of the name.
    EXPECT_TRUE(zip.entry(0).isFolder());
    EXPECT_FALSE(zip.entry(2).isFolder());
}

TEST_P(ToolMadeArchive, ReadsTheOriginalBytes) {
    std::vector<std::uint8_t> bytes = readFixture(GetParam());
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    EXPECT_EQ(readText(zip, indexOf(zip, "Quillon/Docs/readme.txt")), fixtureReadme());
    EXPECT_EQ(readText(zip, indexOf(zip, "Quillon/data.bin")), fixtureData());
    EXPECT_EQ(readText(zip, indexOf(zip, "Quillon/Docs/images/dot.gif")), "GIF89a");
}

// The seven entries are four folders and three files. "Empty" has no file in it, so it exists
// afterwards only if folder entries themselves are carried out. The disk records folders without
// the trailing slash.
TEST_P(ToolMadeArchive, ExtractsFoldersAndFilesBelowTheDestination) {
    std::vector<std::uint8_t> bytes = readFixture(GetParam());
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    CFakeFileSystem fs;
    for (int i = 0; i < zip.count(); ++i) EXPECT_TRUE(zip.extract(i, "C:/Plugins", fs)) << zip.entry(i).name;
    EXPECT_EQ(fs.text("C:/Plugins/Quillon/Docs/readme.txt"), fixtureReadme());
    EXPECT_EQ(fs.text("C:/Plugins/Quillon/data.bin"), fixtureData());
    EXPECT_EQ(fs.files.size(), 3u);
    EXPECT_TRUE(fs.folders.count("C:/Plugins/Quillon/Empty"));
    EXPECT_TRUE(fs.folders.count("C:/Plugins/Quillon/Docs/images"));
}

// Runs the three tests above once per archive, so six in all.
INSTANTIATE_TEST_SUITE_P(StoredAndDeflated, ToolMadeArchive, ::testing::Values("stored.zip", "deflated.zip"));

// Guards the fixture: if it held stored entries, the tests above would pass without ever inflating
// anything.
TEST(ZipReader, DeflatedEntriesReallyAreDeflated) {
    std::vector<std::uint8_t> bytes = readFixture("deflated.zip");
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    const ZipEntry& readme = zip.entry(indexOf(zip, "Quillon/Docs/readme.txt"));
    EXPECT_EQ(readme.method, CZipReader::kDeflated);
    EXPECT_LT(readme.compressedSize, readme.size);
}

TEST(ZipReader, RefusesADamagedCentralDirectory) {
    std::vector<std::uint8_t> bytes = readFixture("damaged_directory.zip");
    // A fixture that was not found would be refused too, and the test would then pass for the
    // wrong reason.
    ASSERT_FALSE(bytes.empty());
    CZipReader zip;
    EXPECT_FALSE(zip.open(bytes));
    EXPECT_FALSE(zip.isOpen());
    // After a refused open the reader counts as empty, so a loop over its entries does nothing.
    EXPECT_EQ(zip.count(), 0);
}

// The bad entry does not spoil the archive: it opens, lists the name unchanged and refuses only
// the extraction. The single write shows that nothing was put outside even for a moment.
TEST(ZipReader, NeverWritesAnEntryThatClimbsOutOfTheDestination) {
    std::vector<std::uint8_t> bytes = readFixture("climbing.zip");
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    ASSERT_EQ(zip.count(), 2);
    ASSERT_EQ(zip.entry(0).name, "../outside.txt");
    CFakeFileSystem fs;
    EXPECT_FALSE(zip.extract(0, "C:/Plugins/Target", fs));
    EXPECT_TRUE(zip.extract(1, "C:/Plugins/Target", fs));
    EXPECT_EQ(fs.files.size(), 1u);
    EXPECT_EQ(fs.text("C:/Plugins/Target/kept.txt"), "inside\n");
    EXPECT_EQ(fs.writes, 1);
}

TEST(ZipReader, RefusesWhatIsNoArchive) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> noDirectory = buildZip({{"a.txt", "abc"}});
    // What remains is a whole entry and its central header, but a reader starts from the end
    // record and cannot find them without it.
    noDirectory.resize(noDirectory.size() - 22); // end record gone
    const Case cases[] = {
        {"empty", {}},
        {"shorter than an end record", {'P', 'K', 5, 6}},
        {"text", std::vector<std::uint8_t>(300, 'x')},
        {"no end record", noDirectory},
    };
    for (const Case& c : cases) {
        CZipReader zip;
        EXPECT_FALSE(zip.open(c.bytes)) << c.what;
    }
}

// Such an archive is just the 22-byte end record, so having no entries is no error.
TEST(ZipReader, AnEmptyArchiveOpensWithNoEntries) {
    std::vector<std::uint8_t> bytes = buildZip({});
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    EXPECT_EQ(zip.count(), 0);
}

// open() accepts each of these because the directory itself is well formed; the contradiction
// shows only when the entry is unpacked. A good second entry in each archive proves that the
// reader is still usable after the failure.
TEST(ZipReader, EntriesWithLyingHeadersFailAlone) {
    struct Case {
        const char* what;
        BuildEntry entry;
    };
    // The wrong sizes lie on both sides of the truth: 5 stored bytes claim 4, and 500 inflated
    // bytes claim 10 or 600. The claim of nearly 4 GiB must fail without bringing the test down.
    const Case cases[] = {
        {"wrong crc", BuildEntry("f.txt", "hello").withCrc(0x12345678u)},
        {"stored size differs from packed size", BuildEntry("f.txt", "hello").withSize(4)},
        {"deflated size too small", BuildEntry("f.txt", std::string(500, 'a'), true).withSize(10)},
        {"deflated size too large", BuildEntry("f.txt", std::string(500, 'a'), true).withSize(600)},
        {"absurd inflated size", BuildEntry("f.txt", "tiny", true).withSize(0xfffffff0u)},
        {"unknown method", BuildEntry("f.txt", "hello").withMethod(12)},
        {"encrypted", BuildEntry("f.txt", "hello").withFlags(1)},
        {"stored bytes that are not deflate data", BuildEntry("f.txt", "hello").withMethod(8)},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = buildZip({c.entry, {"good.txt", "fine", true}});
        CZipReader zip;
        ASSERT_TRUE(zip.open(bytes)) << c.what;
        CFakeFileSystem fs;
        EXPECT_FALSE(zip.extract(0, "D", fs)) << c.what;
        // Failing is not enough: no partly written file may be left behind.
        EXPECT_EQ(fs.files.count("D/f.txt"), 0u) << c.what;
        EXPECT_TRUE(zip.extract(1, "D", fs)) << c.what;
        EXPECT_EQ(fs.text("D/good.txt"), "fine") << c.what;
    }
}

TEST(ZipReader, ReadsAnEmptyDeflatedFile) {
    std::vector<std::uint8_t> bytes = buildZip({{"empty.txt", "", true}});
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    // Filled beforehand, so that the test notices if read() appends to old content or leaves it in
    // place.
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_TRUE(zip.read(0, out));
    EXPECT_TRUE(out.empty());
}

TEST(ZipReader, LocalHeaderOutsideTheArchiveFails) {
    std::vector<std::uint8_t> bytes = buildZip({{"a.txt", "abc"}});
    // Local offset of the only central header, pointed past the end.
    std::size_t central = bytes.size() - 22 - 46 - 5;
    // The archive has 111 bytes: 38 for the local header, name and data, 51 for the central header
    // with its name and 22 for the end record. The header thus starts at 38, and with the low two
    // bytes of its offset set to 0xff it points to 65535.
    bytes[central + 42] = 0xff;
    bytes[central + 43] = 0xff;
    CZipReader zip;
    // The offset is not checked on opening; it comes to light when the entry is read.
    ASSERT_TRUE(zip.open(bytes));
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(zip.read(0, out));
}

// The results of the calls are ignored, since many damaged archives are rightly refused. What
// counts is that no call crashes or hangs and that nothing wrong reaches the disk.
TEST(ZipReader, SurvivesEveryTruncationAndByteFlip) {
    std::vector<std::uint8_t> original = readFixture("deflated.zip");
    ASSERT_FALSE(original.empty());
    CFakeFileSystem fs;
    auto exercise = [&](const std::vector<std::uint8_t>& bytes) {
        CZipReader zip;
        // A refused archive is a good outcome and ends this round.
        if (!zip.open(bytes)) return;
        for (int i = 0; i < zip.count(); ++i) zip.extract(i, "T", fs);
    };
    for (std::size_t n = 0; n < original.size(); ++n)
        exercise(std::vector<std::uint8_t>(original.begin(), original.begin() + std::ptrdiff_t(n)));
    for (std::size_t at = 0; at < original.size(); ++at) {
        std::vector<std::uint8_t> flipped = original;
        // A mask other than zero changes the byte whatever its value, so each round really tests a
        // damaged archive.
        flipped[at] ^= 0xa5;
        exercise(flipped);
    }
    // Only entries whose CRC still matched were written (a folder whose
    // trailing slash was hit becomes an empty file, which is consistent).
    for (const auto& [path, content] : fs.files) {
        // The disk has collected the output of all rounds. Damage to a name can change the path,
        // so only the content is compared.
        std::string text(content.begin(), content.end());
        EXPECT_TRUE(text.empty() || text == fixtureReadme() || text == fixtureData() || text == "GIF89a")
            << path;
    }
}

TEST(ZipReader, CloseForgetsTheArchive) {
    std::vector<std::uint8_t> bytes = readFixture("stored.zip");
    CZipReader zip;
    ASSERT_TRUE(zip.open(bytes));
    zip.close();
    EXPECT_FALSE(zip.isOpen());
    EXPECT_EQ(zip.count(), 0);
    std::vector<std::uint8_t> out;
    // Index 0 was valid before close(); now it must fail cleanly and not reach into the old bytes.
    EXPECT_FALSE(zip.read(0, out));
}

} // namespace
