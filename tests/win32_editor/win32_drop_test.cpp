// Files dropped on the editor in a child of a real host window: the OLE drop
// target the frame registers, driven as the system's drag loop drives it
// (with a data object of our own that offers CF_HDROP), and WM_DROPFILES as
// a host that only passes that on sends it. Message boxes are recorded, not
// shown (VORNIX_HEADLESS).
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/sys/message_box.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_drop.h"
#include "platform/win32/win32_frame.h"
#include "tests/samples/wav_builder.h"
#include "tests/win32_editor/win32_test_host.h"

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using vxtest::CHostWindow;
using vxtest::CWindowedEditor;
using namespace wavtest;
using Files = std::vector<std::string>;

// gtest wants an environment added before RUN_ALL_TESTS, so a namespace-scope initialiser does it.
// From then on gtest owns the object and deletes it.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// The points below are client coordinates of the editor's child window. The OLE calls take screen
// coordinates and so go through screen() first, while WM_DROPFILES carries the point as it stands.
constexpr POINT kWave{566, 124};
constexpr POINT kLoadButton{20, 70};
// The slot buttons stand in rows of five, 15 pixels apart across and 22 down; 7 and 6 move the
// point from the button's corner into the button. cell(7) gives 242 + 30 + 7 = 279 and 155 + 22 +
// 6 = 183.
constexpr POINT cell(int n) {
    return {242 + 15 * (n % 5) + 7, 155 + 22 * (n / 5) + 6};
}

// A CF_HDROP list as the shell makes one: DROPFILES, then wide names, each
// ended by a 0, the list by another.
HGLOBAL dropList(const Files& files, POINT at) {
    std::wstring names;
    for (const std::string& f : files) names += vx::win32::widen(f) + L'\0';
    names += L'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // The handle goes out to the caller and nothing here frees it: GetData passes it to whoever
    // asked, dropFilesMessage to the window.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* d = static_cast<DROPFILES*>(GlobalLock(g));
    // pFiles is a byte offset from the start of the block, not a pointer, which is why the copy
    // below casts to char* before adding the same offset.
    d->pFiles = sizeof(DROPFILES);
    d->pt = at;
    // FALSE declares pt to be in client coordinates; with TRUE it would be read as a screen
    // position, and the cell() points would land elsewhere.
    d->fNC = FALSE;
    d->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(d) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(g);
    return g;
}

// What a file manager's drag offers: the files as CF_HDROP, nothing else.
// COM interfaces have no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CFileData final : public IDataObject {
public:
    explicit CFileData(Files f) : files(std::move(f)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; } // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = dropList(files, {0, 0});
        // With no pUnkForRelease the receiver frees the block itself through ReleaseStgMedium, so
        // GetData has to build a fresh one on each call.
        m->pUnkForRelease = nullptr;
        ++reads;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        // tymed is a set of bits: a request that accepts several media passes as long as a global
        // handle is among them. A null request is refused here too, which covers GetData.
        return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    Files files;
    ULONG refs = 1;
    int reads = 0;
};
#pragma GCC diagnostic pop

struct Win32Drop : ::testing::Test {
    // The steps depend on one another: the child window is looked up once the editor is open in
    // the host, and the frame is taken from that open editor. The ASSERTs stop the test here,
    // because the tests use both pointers unchecked.
    void SetUp() override {
        ASSERT_NE(host.window, nullptr);
        ASSERT_TRUE(editor.open());
        editor.idleFor(100);
        child = host.editorWindow();
        ASSERT_NE(child, nullptr);
        frame = dynamic_cast<vx::gui::CWin32Frame*>(editor.h.editor().nativeFrame());
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->dropTarget(), nullptr);
        // At 44,100 samples a second, 88,200 samples last two seconds, which makes the four beats
        // at 120 bpm that the first test expects in the info line.
        good = temp.write("My Beat.wav", wav(Format{}, constant16(88200, 9000)));
        // The upper-case extension matters: the batch case expects this file to count as a wav
        // file too.
        other = temp.write("other.WAV", wav(Format{}, constant16(44100, -9000)));
        // The name passes the check made during the drag, but forty 'z' bytes hold no RIFF header,
        // so it is the load that fails.
        broken = temp.write("broken.wav", Bytes(40, 'z'));
        text = temp.write("notes.txt", Bytes(8, 'a'));
        // The record is shared by the tests of the process, so it is emptied before and after each
        // one; the message counts in the failure test start from zero.
        vx::sys::clearRecordedMessages();
    }
    void TearDown() override { vx::sys::clearRecordedMessages(); }

    POINTL screen(POINT client) const {
        ClientToScreen(child, &client);
        return {client.x, client.y};
    }
    IDropTarget* target() { return frame->dropTarget(); }
    // effect works both ways: what the source allows goes in, and what the target chose comes out.
    DWORD enter(CFileData& data, POINT at, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
        DWORD effect = allowed;
        EXPECT_EQ(target()->DragEnter(&data, MK_LBUTTON, screen(at), &effect), S_OK);
        return effect;
    }
    // OLE passes no data object here, so the target has to answer from what it learnt in
    // DragEnter.
    DWORD over(POINT at, DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
        DWORD effect = allowed;
        EXPECT_EQ(target()->DragOver(MK_LBUTTON, screen(at), &effect), S_OK);
        return effect;
    }
    DWORD drop(CFileData& data, POINT at) {
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        EXPECT_EQ(target()->Drop(&data, 0, screen(at), &effect), S_OK);
        editor.idleFor(50); // the posted load
        return effect;
    }
    void dropFilesMessage(const Files& files, POINT at) {
        SendMessageW(child, WM_DROPFILES, reinterpret_cast<WPARAM>(dropList(files, at)), 0);
        editor.idleFor(50);
    }
    CSampleSlot& slot(int n) { return editor.h.engine().loops.bank.slot(n); }
    bool highlighted() { return editor.h.editor().surfaceView()->dropHighlight().visible(); }

    // Members are destroyed in reverse order, so the editor goes before the host window it refers
    // to, and the folder after both.
    TempDir temp;
    CHostWindow host;
    CWindowedEditor editor{host};
    HWND child = nullptr;
    vx::gui::CWin32Frame* frame = nullptr;
    std::string good, other, broken, text;
};

TEST_F(Win32Drop, TheWindowIsAnOleDropTargetThatTakesALoopOnTheWaveform) {
    EXPECT_TRUE(frame->dropTarget()->registered()) << "OLE was free to initialise on this thread";
    CFileData data({good});
    EXPECT_EQ(enter(data, kWave), DWORD(DROPEFFECT_COPY));
    EXPECT_TRUE(highlighted());
    EXPECT_EQ(over(kLoadButton), DWORD(DROPEFFECT_NONE)) << "the cursor says no off the targets";
    EXPECT_FALSE(highlighted());
    EXPECT_EQ(over(kWave), DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(drop(data, kWave), DWORD(DROPEFFECT_COPY));
    EXPECT_FALSE(highlighted());
    ASSERT_TRUE(slot(0).isLoaded());
    EXPECT_EQ(slot(0).path(), good);
    EXPECT_EQ(editor.h.engine().infoPanel.text(), "Playing: My Beat.wav, 4 beats at 120.00 bpm.");
    EXPECT_EQ(data.reads, 1) << "the names are read once a drag";
}

TEST_F(Win32Drop, TheAnswerFollowsTheFilesThePlaceAndWhatTheSourceAllows) {
    struct Case {
        const char* what;
        Files files;
        POINT at;
        DWORD allowed;
        DWORD effect;
    };
    // The first row is accepted. The others break one condition each: the file type, the number of
    // files for the place, a source that allows no copy, and an empty list.
    const Case cases[] = {
        {"a batch on the grid", {good, other}, cell(3), DROPEFFECT_COPY, DROPEFFECT_COPY},
        {"another type", {text}, kWave, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {"two on the waveform", {good, other}, kWave, DROPEFFECT_COPY, DROPEFFECT_NONE},
        {"a source that only moves", {good}, kWave, DROPEFFECT_MOVE, DROPEFFECT_NONE},
        {"no files", {}, kWave, DROPEFFECT_COPY, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        CFileData data(c.files);
        EXPECT_EQ(enter(data, c.at, c.allowed), c.effect) << c.what;
        EXPECT_EQ(highlighted(), c.effect == DROPEFFECT_COPY) << c.what;
        EXPECT_EQ(target()->DragLeave(), S_OK);
        EXPECT_FALSE(highlighted()) << c.what;
    }
    CFileData refused({text});
    enter(refused, kWave);
    // The system's loop would end a refused drag with DragLeave. Calling Drop all the same shows
    // that it refuses on its own and loads nothing.
    EXPECT_EQ(drop(refused, kWave), DWORD(DROPEFFECT_NONE));
    for (int n = 0; n < 10; ++n) EXPECT_FALSE(slot(n).isLoaded()) << n;
}

// filesOf is static and takes a bare block, so no window is needed. The cases hold it to this: a
// name counts once its closing 0 lies within the block, and names before a cut one are kept.
TEST(Win32DropList, NamesAreReadWithinTheBlock) {
    struct Case {
        const char* what;
        std::vector<unsigned char> tail; // after the DROPFILES head
        bool wide;
        Files files;
    };
    auto wideBytes = [](const std::wstring& w) {
        std::vector<unsigned char> b(w.size() * sizeof(wchar_t));
        std::memcpy(b.data(), w.data(), b.size());
        return b;
    };
    // The lengths are spelled out because a wstring built from a literal alone stops at its first
    // 0. Twenty is 8 + 1 + 9 characters and the two closing zeros; 14 cuts the second name after
    // five.
    const Case cases[] = {
        {"two wide names",
         wideBytes(std::wstring(L"C:\\a.wav\0C:\\b\x00e4.wav\0\0", 20)),
         true,
         {"C:\\a.wav", "C:\\b\xC3\xA4.wav"}},
        {"an ANSI name", {'C', ':', '\\', 'x', '.', 'w', 'a', 'v', 0, 0}, false, {"C:\\x.wav"}},
        {"an empty list", wideBytes(std::wstring(L"\0", 1)), true, {}},
        {"nothing after the head", {}, true, {}},
        {"a name not ended", wideBytes(L"C:\\cut.wav"), true, {}},
        {"an ended name, then one that is not",
         wideBytes(std::wstring(L"C:\\a.wav\0C:\\cu", 14)),
         true,
         {"C:\\a.wav"}},
    };
    for (const Case& c : cases) {
        HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + c.tail.size());
        auto* d = static_cast<unsigned char*>(GlobalLock(g));
        DROPFILES head{};
        head.pFiles = sizeof(DROPFILES);
        head.fWide = c.wide;
        std::memcpy(d, &head, sizeof head);
        if (!c.tail.empty()) std::memcpy(d + sizeof head, c.tail.data(), c.tail.size());
        GlobalUnlock(g);
        EXPECT_EQ(vx::gui::CWin32DropTarget::filesOf(reinterpret_cast<HDROP>(g)), c.files) << c.what;
        GlobalFree(g);
    }
    // A head whose offset points outside the block, and a block too small for a head.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 8);
    auto* d = static_cast<DROPFILES*>(GlobalLock(g));
    d->pFiles = 4096;
    GlobalUnlock(g);
    EXPECT_TRUE(vx::gui::CWin32DropTarget::filesOf(reinterpret_cast<HDROP>(g)).empty());
    GlobalFree(g);
    // Four bytes hold pFiles and nothing more of the 20-byte head, so the wide flag would be read
    // past the end.
    g = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4);
    EXPECT_TRUE(vx::gui::CWin32DropTarget::filesOf(reinterpret_cast<HDROP>(g)).empty());
    GlobalFree(g);
}

TEST_F(Win32Drop, WmDropFilesLoadsTheSlotsUnderThePoint) {
    dropFilesMessage({good, other}, cell(7));
    EXPECT_EQ(slot(7).path(), good);
    EXPECT_EQ(slot(8).path(), other);
    EXPECT_EQ(editor.h.engine().loops.bank.currentIndex(), 7) << "selected as a click would";
    dropFilesMessage({text}, kWave);
    EXPECT_FALSE(slot(7).path() != good);
}

TEST_F(Win32Drop, AFailingFileGivesItsMessageAndTheSlotKeepsItsLoop) {
    CFileData data({good});
    enter(data, kWave);
    drop(data, kWave);
    ASSERT_TRUE(slot(0).isLoaded());
    CFileData bad({broken});
    EXPECT_EQ(enter(bad, kWave), DWORD(DROPEFFECT_COPY)) << "a .wav by its name";
    drop(bad, kWave);
    const auto messages = vx::sys::recordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Failed to open the wav file " + broken + ".");
    EXPECT_EQ(slot(0).path(), good);
    EXPECT_TRUE(slot(0).isLoaded());
    dropFilesMessage({broken}, kWave);
    EXPECT_EQ(vx::sys::recordedMessages().size(), 2u);
    EXPECT_EQ(slot(0).path(), good);
}

TEST_F(Win32Drop, ClosingTheEditorRevokesTheTarget) {
    CFileData data({good});
    // The drag is still open, with no DragLeave or Drop, when the editor closes. frame is not used
    // after that, since the editor no longer has one.
    enter(data, kWave);
    editor.h.dispatch(vst2::effEditClose);
    EXPECT_EQ(editor.h.editor().nativeFrame(), nullptr);
    EXPECT_FALSE(IsWindow(child));
}

} // namespace
