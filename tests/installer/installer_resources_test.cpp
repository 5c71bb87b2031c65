// The resources of the built "Vornix Installer.exe", read back from the
// program file: dialog 102 and its controls, the pictures, the icon, the
// title string and the archive with the plug-in and its manual.
#include "installer/zip_reader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Maps the program as data, so none of its code runs and its imports are not resolved. Pointers
// into its resources hold only as long as this object lives.
struct Module {
    HMODULE handle = LoadLibraryExW(VX_INSTALLER_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // The handle is null when the program could not be loaded; the tests assert on it before using
    // it.
    ~Module() {
        if (handle) FreeLibrary(handle);
    }
};

// Gives a copy, so the bytes stay valid after the module is freed, and an empty vector when there
// is no such resource. The type comes before the id here, whereas FindResourceW takes the name
// first.
std::vector<std::uint8_t> resource(HMODULE m, LPCWSTR type, int id) {
    HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(id), type);
    if (!r) return {};
    HGLOBAL g = LoadResource(m, r);
    auto* p = static_cast<const std::uint8_t*>(LockResource(g));
    return std::vector<std::uint8_t>(p, p + SizeofResource(m, r));
}

// Reads a dialog template the way the dialog manager does.
class CTemplateReader {
public:
    // Keeps a reference and no copy, so the vector has to outlive the reader; a temporary passed
    // here would dangle.
    explicit CTemplateReader(const std::vector<std::uint8_t>& b) : bytes(b) {}
    // Past the end it gives 0 but still moves on. That lets a caller read a whole structure
    // without checks and ask ok() once afterwards.
    std::uint16_t word() {
        std::uint16_t v = 0;
        if (at + 2 <= bytes.size()) std::memcpy(&v, &bytes[at], 2);
        at += 2;
        return v;
    }
    std::uint32_t dword() {
        // The low half comes first in the template. It is read in a statement of its own because
        // the operands of | have no fixed order of evaluation.
        std::uint32_t lo = word();
        return lo | (std::uint32_t(word()) << 16);
    }
    // Positions and sizes are signed 16-bit values in the template.
    std::int16_t number() { return std::int16_t(word()); }
    // A name or an ordinal (written as "#n").
    std::string nameOrOrdinal() {
        // The first word decides the form: 0 is an absent name, 0xffff announces an ordinal in the
        // next word, and anything else is already the first character. The words 0xffff, 129
        // become "#129".
        std::uint16_t first = word();
        if (first == 0) return "";
        if (first == 0xffff) return "#" + std::to_string(word());
        std::string s(1, char(first));
        // A name cut off by the end of the data also stops, as word() then gives 0. Characters are
        // narrowed to one byte, which suits the plain ASCII texts of this dialog.
        for (std::uint16_t c = word(); c != 0 && at < bytes.size(); c = word()) s += char(c);
        return s;
    }
    // Rounds up to a multiple of four counted from the template's start: 22 becomes 24, and 24
    // stays.
    void alignToDword() { at = (at + 3) & ~std::size_t(3); }
    // Equality is fine: after the last field the position is exactly the size.
    bool ok() const { return at <= bytes.size(); }

private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
};

struct Control {
    std::uint32_t style;
    int x, y, w, h;
    std::uint32_t id;
    std::string windowClass, text;
};

// Standard classes may be stored as ordinals or by name, and window class names ignore case, so
// both forms are brought to one lower-case name before comparing.
std::string normalClass(const std::string& c) {
    if (c == "#128") return "button";
    if (c == "#130") return "static";
    if (c == "#131") return "listbox";
    std::string lower;
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char ch : c) lower += char(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// The template has no index, so its fields can only be found by reading everything before them.
// Calls whose result is dropped are still needed to reach the next field.
TEST(InstallerResources, DialogHasTheCaptionSizeFontAndControls) {
    Module m;
    ASSERT_NE(m.handle, nullptr);
    std::vector<std::uint8_t> bytes = resource(m.handle, MAKEINTRESOURCEW(5) /* dialog */, 102);
    ASSERT_FALSE(bytes.empty());
    CTemplateReader r(bytes);
    // These two words tell the extended layout from the older one, which starts with the style.
    // With the older one all offsets below would be wrong, hence the ASSERTs.
    ASSERT_EQ(r.word(), 1); // extended template
    ASSERT_EQ(r.word(), 0xffff);
    r.dword(); // help id
    r.dword(); // extended style
    std::uint32_t style = r.dword();
    int count = r.word();
    // The declarators are evaluated from left to right, so the four reads follow the template's
    // order.
    int x = r.number(), y = r.number(), w = r.number(), h = r.number();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 233);
    EXPECT_EQ(h, 281);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & DS_MODALFRAME);
    EXPECT_EQ(r.nameOrOrdinal(), ""); // menu
    EXPECT_EQ(r.nameOrOrdinal(), ""); // class
    EXPECT_EQ(r.nameOrOrdinal(), "Vornix VSTi Installer");
    // The font fields exist only with this style; without it the reads below would run into the
    // first control.
    ASSERT_TRUE(style & DS_SETFONT);
    EXPECT_EQ(r.word(), 8);
    // The weight, then italic and character set as two bytes in one word.
    r.word();
    r.word();
    EXPECT_EQ(r.nameOrOrdinal(), "MS Sans Serif");

    std::vector<Control> controls;
    for (int i = 0; i < count && r.ok(); ++i) {
        // Each control starts on a four-byte boundary, and the texts before it can end off one.
        r.alignToDword();
        Control c;
        // Help id and extended style, which are not compared.
        r.dword();
        r.dword();
        c.style = r.dword();
        c.x = r.number();
        c.y = r.number();
        c.w = r.number();
        c.h = r.number();
        c.id = r.dword();
        c.windowClass = normalClass(r.nameOrOrdinal());
        c.text = r.nameOrOrdinal();
        // The count of creation data is in bytes while reading goes by words: 4 means two reads.
        // Skipping it keeps the next control in step.
        std::uint16_t extra = r.word();
        for (int k = 0; k < extra; k += 2) r.word();
        controls.push_back(c);
    }
    // One check for all reads above: a truncated template has pushed the position past the end.
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(controls.size(), 6u);

    struct Expected {
        std::uint32_t id;
        const char* windowClass;
        const char* text;
        int x, y, w, h;
    };
    const std::uint32_t none = 0xffff; // -1 as a 16-bit id, widened
    // Compared by position, so the order counts too; in a dialog it is also the tab order.
    const Expected expected[] = {
        {none, "static", "#129", 0, 0, 233, 180},
        {1000, "listbox", "", 0, 180, 233, 38},
        {1003, "button", "Install", 57, 236, 50, 14},
        {2, "button", "Quit", 123, 236, 50, 14},
        {none, "static", "#130", 0, 255, 233, 26},
        {1004, "button", "Also place the VST 3 plug-in in the system's VST 3 folder", 4, 220, 225, 10},
    };
    for (std::size_t i = 0; i < 6; ++i) {
        const Control& c = controls[i];
        const Expected& e = expected[i];
        if (e.id == none) {
            // The -1 of an unnamed control may be stored with or without sign extension in the
            // 32-bit field, so both forms pass.
            EXPECT_TRUE(c.id == 0xffff || c.id == 0xffffffff) << i;
            // The low style bits hold one number and not separate flags, so they are masked and
            // compared; testing with & would accept other types as well.
            EXPECT_EQ(c.style & SS_TYPEMASK, std::uint32_t(SS_BITMAP)) << i;
        } else {
            EXPECT_EQ(c.id, e.id) << i;
        }
        EXPECT_EQ(c.windowClass, e.windowClass) << i;
        EXPECT_EQ(c.text, e.text) << i;
        EXPECT_EQ(c.x, e.x) << i;
        EXPECT_EQ(c.y, e.y) << i;
        EXPECT_EQ(c.w, e.w) << i;
        EXPECT_EQ(c.h, e.h) << i;
    }
    const Control& list = controls[1];
    // Sorting gives the order of the entries, and without LBS_NOTIFY the dialog would not hear
    // about a changed selection.
    EXPECT_TRUE(list.style & LBS_SORT);
    EXPECT_TRUE(list.style & LBS_NOTIFY);
    EXPECT_TRUE(list.style & WS_VSCROLL);
    const Control& install = controls[2];
    EXPECT_EQ(install.style & BS_TYPEMASK, std::uint32_t(BS_DEFPUSHBUTTON));
    // Install starts disabled, since no folder is chosen when the dialog opens.
    EXPECT_TRUE(install.style & WS_DISABLED);
    EXPECT_FALSE(controls[3].style & WS_DISABLED);
    EXPECT_EQ(controls[5].style & BS_TYPEMASK, std::uint32_t(BS_AUTOCHECKBOX));
}

TEST(InstallerResources, PicturesHaveTheirSizesAndDepth) {
    Module m;
    ASSERT_NE(m.handle, nullptr);
    struct Case {
        int id, width, height;
    };
    for (const Case& c : {Case{129, 349, 293}, Case{130, 349, 43}}) {
        std::vector<std::uint8_t> bytes = resource(m.handle, MAKEINTRESOURCEW(2) /* bitmap */, c.id);
        ASSERT_GE(bytes.size(), sizeof(BITMAPINFOHEADER)) << c.id;
        BITMAPINFOHEADER info;
        // A bitmap resource starts with the info header and has no file header. It is copied out
        // because a byte vector promises no alignment for the structure.
        std::memcpy(&info, bytes.data(), sizeof(info));
        EXPECT_EQ(info.biWidth, c.width) << c.id;
        // The height is negative when the rows are stored from top to bottom.
        EXPECT_EQ(std::abs(info.biHeight), c.height) << c.id;
        EXPECT_EQ(info.biBitCount, 24) << c.id;
    }
}

TEST(InstallerResources, IconAndTitleString) {
    Module m;
    ASSERT_NE(m.handle, nullptr);
    EXPECT_FALSE(resource(m.handle, MAKEINTRESOURCEW(14) /* icon group */, 128).empty());
    wchar_t title[64] = {};
    // Strings are stored in blocks of 16, this one in block 57344 / 16 + 1 = 3585, so it is read
    // through LoadStringW and not by resource(). A missing string gives 0.
    ASSERT_GT(LoadStringW(m.handle, 57344, title, 64), 0);
    EXPECT_STREQ(title, L"Installer");
}

TEST(InstallerResources, ArchiveHoldsThePlugInAndItsManual) {
    Module m;
    ASSERT_NE(m.handle, nullptr);
    std::vector<std::uint8_t> zip = resource(m.handle, L"zip", 141);
    ASSERT_FALSE(zip.empty());
    CZipReader reader;
    ASSERT_TRUE(reader.open(zip));
    std::set<std::string> names;
    for (int i = 0; i < reader.count(); ++i) {
        names.insert(reader.entry(i).name);
        // Searching backwards from position 0 can match only at the start, so this checks for the
        // prefix: the archive may add nothing beside its one top folder.
        EXPECT_EQ(reader.entry(i).name.rfind("Quillon/", 0), 0u) << reader.entry(i).name;
        std::vector<std::uint8_t> content;
        // Unpacks each entry, so a damaged one is found even if its name is not checked below.
        EXPECT_TRUE(reader.read(i, content)) << reader.entry(i).name;
    }
    EXPECT_TRUE(names.count("Quillon/Vornix VSTi.dll"));
    EXPECT_TRUE(names.count("Quillon/Vornix Docs/vx_instructions.htm"));
    EXPECT_TRUE(names.count("Quillon/Vornix Docs/vx_style.css"));
    EXPECT_TRUE(names.count("Quillon/Vornix Docs/images/"));
    int dll = -1;
    for (int i = 0; i < reader.count(); ++i)
        if (reader.entry(i).name == "Quillon/Vornix VSTi.dll") dll = i;
    ASSERT_GE(dll, 0);
    // Shows that the large payload is really compressed and that the read below goes through the
    // inflating path.
    EXPECT_EQ(reader.entry(dll).method, CZipReader::kDeflated);
    std::vector<std::uint8_t> plugIn;
    ASSERT_TRUE(reader.read(dll, plugIn));
    ASSERT_GE(plugIn.size(), 2u);
    // Windows program files start with these two letters.
    EXPECT_EQ(plugIn[0], 'M');
    EXPECT_EQ(plugIn[1], 'Z');
}

TEST(InstallerResources, TheVst3ArchiveHoldsTheBundleOfTheProgramsBitness) {
    Module m;
    ASSERT_NE(m.handle, nullptr);
    std::vector<std::uint8_t> zip = resource(m.handle, L"zip", 142);
    ASSERT_FALSE(zip.empty());
    CZipReader reader;
    ASSERT_TRUE(reader.open(zip));
    // The size of a pointer is that of this test program, so test and installer have to be built
    // with the same bitness.
    const std::string module = sizeof(void*) == 8 ? "Vornix.vst3/Contents/x86_64-win/Vornix.vst3"
                                                  : "Vornix.vst3/Contents/x86-win/Vornix.vst3";
    int found = -1;
    for (int i = 0; i < reader.count(); ++i) {
        EXPECT_EQ(reader.entry(i).name.rfind("Vornix.vst3/", 0), 0u) << reader.entry(i).name;
        if (reader.entry(i).name == module) found = i;
    }
    ASSERT_GE(found, 0) << module;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(reader.read(found, bytes));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'M');
    EXPECT_EQ(bytes[1], 'Z');
}

} // namespace
