// Loop files dropped on the panel in a headless parent: where a point goes,
// a batch on the slot grid, refusals, the highlight, a file that fails.
#include "editor_harness.h"

#include "editor/dialogs/message_dialog.h"
#include "engine/engine.h"
#include "engine/loop_drop.h"
#include "platform/sys/file_dialog.h"
#include "platform/sys/message_box.h"
#include "tests/samples/wav_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vxtest::CEditorHarness;
using namespace wavtest;
using Files = std::vector<std::string>;
using Place = CLoopDrop::Place;

// The variable exists so that the call runs during static initialisation, before the test runner
// starts. GoogleTest owns the environment it is given, so nothing here deletes it.
const auto* const kPastTheSplash = ::testing::AddGlobalTestEnvironment(new vxtest::CPastTheSplash);

// The middle of the waveform display, and of slot n's cell on the grid.
constexpr vx::gui::CPoint kWave{566, 124};
// Slots lie five to a row, so the remainder by 5 picks the column and the quotient the row. Slot 7
// is column 2, row 1: x is kButtonX + 2 * kButtonPitchX + 7, y is kButtonY + kButtonPitchY + 6.
// The 7 and 6 move the point off the cell's corner.
constexpr vx::gui::CPoint cell(int n) {
    return {CSlotBank::kButtonX + CSlotBank::kButtonPitchX * (n % 5) + 7,
            CSlotBank::kButtonY + CSlotBank::kButtonPitchY * (n / 5) + 6};
}

// A loop whose picture is not flat: a ramp up and down.
Bytes loop(std::size_t frames, std::int16_t peak) {
    // Both halves divide by the full frame count, so the ramp tops out at half of peak: with 88200
    // frames and a peak of 20000, frame 44100 gets 10000. The tests need a picture that differs
    // from an empty display, not a certain loudness.
    std::vector<std::int16_t> v(frames);
    for (std::size_t i = 0; i < frames; ++i)
        v[i] =
            std::int16_t(double(peak) * (i < frames / 2 ? double(i) : double(frames - i)) / double(frames));
    return wav(Format{}, pcm16(v));
}

// Drives drops as a host would: files() puts a path list in the headless parent, dragOver() and
// drop() send the events, and the parent's dropAccepted holds the answer. The parent gets a bare
// pointer into list, so list has to stay unchanged until the events are handled.
struct DropTest : ::testing::Test {
    TempDir temp;
    CEditorHarness h;
    std::string list;
    std::string good, other, broken, notLoadable;

    // Each file stands for one outcome: two loops that load, one without a wav header, one whose
    // sample format has no conversion, a folder with a loop's ending and a text file. The message
    // and dialog records outlive a single test, so they are emptied before the panel opens and the
    // counts start from nothing.
    void SetUp() override {
        good = temp.write("beat.wav", loop(88200, 20000));
        other = temp.write("Other Loop.WAV", loop(66150, 30000));
        broken = temp.write("broken.wav", Bytes(40, 'z'));
        Format f;
        f.bits = 12; // no conversion for it
        notLoadable = temp.write("odd.wav", wav(f, Bytes(400, 1)));
        std::filesystem::create_directory(temp.dir() / "folder.wav");
        temp.write("notes.txt", Bytes(10, 'a'));
        vx::sys::clearRecordedMessages();
        vx::sys::clearFileDialogRecord();
        h.openPanel();
    }
    void TearDown() override { vx::sys::clearRecordedMessages(); }

    CSlotBank& bank() { return h.engine().loops.bank; }
    std::string path(const char* name) const { return utf8(temp.dir() / name); }
    // Builds the list as each path with a zero after it and one more zero at the end: two paths a
    // and b become a, 0, b, 0, 0, and no paths become a lone 0. The pointer is taken last because
    // appending may move the string's buffer.
    void files(const Files& paths) {
        list.clear();
        for (const std::string& p : paths) list += p + '\0';
        list += '\0';
        h.parent.dropFiles = list.c_str();
    }
    // Sends the drag without a drop, so it tests the answer and the highlight while nothing is
    // loaded. The idle call lets the editor handle the event before the answer is read.
    bool dragOver(vx::gui::CPoint p, const Files& paths) {
        files(paths);
        h.event(vx::gui::kVxDragOver, p.x, p.y);
        h.idle(20);
        return h.parent.dropAccepted != 0;
    }
    // A drag over the same point comes before the drop, as from a real host. The result is the
    // answer after the drop, so it is false for refused files and also for a file that is accepted
    // by its name but then fails to load.
    bool drop(vx::gui::CPoint p, const Files& paths) {
        files(paths);
        h.event(vx::gui::kVxDragOver, p.x, p.y);
        h.event(vx::gui::kVxDrop, p.x, p.y);
        h.idle(20);
        h.run(200);
        return h.parent.dropAccepted != 0;
    }
    const CDropHighlight& highlight() { return h.editor().surfaceView()->dropHighlight(); }
    CDialogLayer& layer() { return *h.editor().dialogLayer(); }
    std::vector<std::uint32_t> wavePixels() const {
        return h.area(CSlotBank::kDisplayX, CSlotBank::kDisplayY, CSlotBank::kDisplayWidth,
                      CSlotBank::kDisplayHeight);
    }
};

TEST_F(DropTest, APointIsTheWaveformASlotCellOrNothing) {
    CLoopDrop model(h.engine());
    struct Case {
        vx::gui::CPoint p;
        Place place;
        int slot;
    };
    // The edges are half open: the display's left column and top row belong to it, the column at
    // kDisplayX + kDisplayWidth does not. The points one pitch past the fifth column and past the
    // second row check that the grid neither wraps into the next row nor grows a third one.
    const Case cases[] = {
        {kWave, Place::kWaveform, 0},
        {{CSlotBank::kDisplayX, CSlotBank::kDisplayY}, Place::kWaveform, 0},
        {{CSlotBank::kDisplayX - 1, CSlotBank::kDisplayY}, Place::kNone, -1},
        {{CSlotBank::kDisplayX + CSlotBank::kDisplayWidth, 100}, Place::kNone, -1},
        {cell(0), Place::kSlot, 0},
        {cell(4), Place::kSlot, 4},
        {cell(5), Place::kSlot, 5},
        {cell(9), Place::kSlot, 9},
        {{CSlotBank::kButtonX + 5 * CSlotBank::kButtonPitchX, cell(0).y}, Place::kNone, -1},
        {{CSlotBank::kButtonX, CSlotBank::kButtonY + 2 * CSlotBank::kButtonPitchY}, Place::kNone, -1},
        {{20, 70}, Place::kNone, -1}, // the Load button
    };
    for (const Case& c : cases) {
        const CLoopDrop::Target t = model.targetAt(c.p);
        EXPECT_EQ(t.place, c.place) << c.p.x << "," << c.p.y;
        EXPECT_EQ(t.slot, c.slot) << c.p.x << "," << c.p.y;
        if (c.place != Place::kNone) {
            EXPECT_TRUE(t.area.contains(c.p.x, c.p.y));
        }
    }
    // The select input spreads the ten slots over 0 to 1 in ninths, so 3/9 is slot 3. The earlier
    // waveform cases expect 0 because slot 0 is current until here.
    bank().input(CSlotBank::kSelect, 3.0f / 9.0f);
    EXPECT_EQ(model.targetAt(kWave).slot, 3) << "the waveform stands for the current slot";
}

TEST_F(DropTest, WhichFilesAreTakenAndWhereTheyGo) {
    CLoopDrop model(h.engine());
    struct Case {
        const char* what;
        vx::gui::CPoint p;
        Files files;
        bool accepted;
        std::vector<int> slots;
    };
    // Plans are checked without loading anything. The waveform stands for one slot and so refuses
    // two files, while a cell takes a batch and drops what does not fit: four files from slot 8
    // give slots 8 and 9 and still count as accepted. One unsuitable file refuses its whole batch,
    // even after a good one.
    const Case cases[] = {
        {"one file on the waveform", kWave, {good}, true, {0}},
        {"any letter case", kWave, {other}, true, {0}},
        {"two on the waveform", kWave, {good, other}, false, {}},
        {"one on a cell", cell(6), {good}, true, {6}},
        {"a batch from a cell on", cell(2), {good, other, good}, true, {2, 3, 4}},
        {"across the grid's rows", cell(4), {good, other}, true, {4, 5}},
        {"stopping at the last slot", cell(8), {good, other, good, other}, true, {8, 9}},
        {"another type", cell(1), {path("notes.txt")}, false, {}},
        {"another type in a batch", cell(1), {good, path("notes.txt")}, false, {}},
        {"a folder named like a loop", kWave, {path("folder.wav")}, false, {}},
        {"only the ending", kWave, {utf8(temp.dir()) + "/.wav"}, false, {}},
        {"nothing under the point", {20, 70}, {good}, false, {}},
        {"no files", kWave, {}, false, {}},
        // A missing file is a loop file by name: the load tells what is wrong.
        {"a missing one", kWave, {path("gone.wav")}, true, {0}},
    };
    for (const Case& c : cases) {
        const CLoopDrop::Plan plan = model.plan(c.p, c.files);
        EXPECT_EQ(plan.accepted, c.accepted) << c.what;
        EXPECT_EQ(plan.slots, c.slots) << c.what;
    }
}

TEST_F(DropTest, OneFileOnTheWaveformLoadsTheCurrentSlotAndShowsIt) {
    // Taken before the drop, since the check further down needs the empty display to compare with.
    const auto emptyPicture = wavePixels();
    EXPECT_TRUE(drop(kWave, {good}));
    CSampleSlot& s = bank().slot(0);
    ASSERT_TRUE(s.isLoaded());
    EXPECT_EQ(s.path(), good);
    EXPECT_EQ(s.name(), "beat.wav");
    EXPECT_EQ(s.beats(), 4) << "the tempo is detected as for a loaded loop";
    // Four beats at 120 bpm last two seconds, which is what the 88200 frames of this loop come to
    // at 44100 a second.
    EXPECT_EQ(h.engine().infoPanel.text(), "Playing: beat.wav, 4 beats at 120.00 bpm.");
    EXPECT_NE(wavePixels(), emptyPicture) << "the display draws the loop";
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
    EXPECT_TRUE(vx::sys::recordedMessages().empty());
    EXPECT_FALSE(highlight().visible());
}

TEST_F(DropTest, AFileOnACellLoadsThatSlotAndSelectsIt) {
    // Slot 0 is filled first so that the second drop has a loop to leave alone and a selection to
    // move away from. The automation record is then emptied, so the count below covers the second
    // drop alone.
    ASSERT_TRUE(drop(kWave, {good}));
    vxtest::automations.clear();
    EXPECT_TRUE(drop(cell(7), {other}));
    EXPECT_TRUE(bank().slot(7).isLoaded());
    EXPECT_EQ(bank().slot(7).name(), "Other Loop.WAV");
    EXPECT_EQ(bank().currentIndex(), 7) << "selected as a click on its button selects it";
    EXPECT_TRUE(h.engine().controls.slotButtons[7].isOn());
    // Parameter 51 carries the slot as a fraction of 9. Comparing the floats exactly works because
    // the expected value is the same quotient, 7/9. A count of one also catches a report sent
    // twice.
    const std::pair<std::int32_t, float> chosen{51, 7.0f / 9.0f};
    EXPECT_EQ(std::count(vxtest::automations.begin(), vxtest::automations.end(), chosen), 1)
        << "the host hears of the slot as of a click";
    EXPECT_FALSE(h.engine().controls.slotButtons[0].isOn());
    EXPECT_EQ(bank().slot(0).path(), good) << "the other slot keeps its loop";
    EXPECT_EQ(h.engine().infoPanel.text().rfind("Playing: Other Loop.WAV,", 0), 0u);
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
}

TEST_F(DropTest, ABatchFillsConsecutiveSlotsUpToTheLast) {
    // Three files from slot 8 have two slots to go to, so the third is left out and the drop still
    // succeeds. The first slot of the batch becomes current, not the last one filled.
    EXPECT_TRUE(drop(cell(8), {other, good, other}));
    EXPECT_EQ(bank().slot(8).path(), other);
    EXPECT_EQ(bank().slot(9).path(), good);
    for (int n = 0; n < 8; ++n) EXPECT_FALSE(bank().slot(n).isLoaded()) << n;
    EXPECT_EQ(bank().currentIndex(), 8);
    EXPECT_EQ(h.engine().infoPanel.text().rfind("Playing: Other Loop.WAV,", 0), 0u)
        << "the line is the selected slot's, not the last one loaded";
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
}

TEST_F(DropTest, RefusedFilesLoadNothing) {
    // Both loops in the last list would load singly; together they are refused because the
    // waveform takes one file. Refusals are silent: no message box and no load dialog, unlike a
    // file that fails while loading.
    for (const Files& f : {Files{path("notes.txt")}, Files{path("folder.wav")}, Files{good, other}}) {
        EXPECT_FALSE(dragOver(kWave, f));
        EXPECT_FALSE(drop(kWave, f));
    }
    EXPECT_FALSE(drop({20, 70}, {good}));
    for (int n = 0; n < 10; ++n) EXPECT_FALSE(bank().slot(n).isLoaded()) << n;
    EXPECT_TRUE(vx::sys::recordedMessages().empty());
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0);
}

TEST_F(DropTest, AFailingFileShowsItsMessageAndLeavesTheSlotAsItWas) {
    ASSERT_TRUE(drop(kWave, {good}));
    // The display's picture of the loop, stopped at its start once its fill
    // has brightened all the way.
    auto stoppedPicture = [this] {
        bank().input(CSlotBank::kPlayStop, 0.0f);
        bank().input(CSlotBank::kPlayStop, 0.0f);
        h.run(6000);
        return wavePixels();
    };
    const auto picture = stoppedPicture();
    // The loop plays again before the failures, so the isPlaying check below shows that a failed
    // load does not interrupt it.
    bank().input(CSlotBank::kPlayStop, 1.0f);
    h.run(200);
    CSampleSlot& s = bank().slot(0);
    const std::uint32_t length = s.length();
    const std::string info = h.engine().infoPanel.text();
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {broken, "Failed to open the wav file " + broken + "."},
        {path("gone.wav"), "Failed to open the wav file " + path("gone.wav") + "."},
        {notLoadable, CSampleSlot::kNotLoadable},
    };
    // These files pass the check by name, so the error comes from the load itself. The record is
    // emptied per case, which makes the expected count exactly one.
    for (const Case& c : cases) {
        vx::sys::clearRecordedMessages();
        EXPECT_FALSE(drop(kWave, {c.file})) << c.file;
        const auto messages = vx::sys::recordedMessages();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        EXPECT_EQ(messages[0].text, c.message);
        auto* box = dynamic_cast<CMessageDialog*>(layer().top());
        ASSERT_NE(box, nullptr) << "the same message box as the load dialog's";
        EXPECT_EQ(box->message(), c.message);
        EXPECT_FALSE(dragOver(kWave, {good})) << "nothing reaches the panel under the box";
        // Return closes the box. While it stays open the panel takes no drops, so the next case
        // would be refused before its file was tried.
        h.event(vx::gui::kVxKeyDown, 0, 0, 0, vx::gui::kKeyReturn);
        h.run(100);
        EXPECT_EQ(layer().shownCount(), 0);

        EXPECT_TRUE(s.isLoaded()) << c.file;
        EXPECT_TRUE(s.isPlaying()) << c.file;
        EXPECT_EQ(s.path(), good);
        EXPECT_EQ(s.length(), length);
        EXPECT_EQ(h.engine().infoPanel.text(), info);
    }
    EXPECT_EQ(stoppedPicture(), picture) << "the display still draws the loop it had";
    // A failure on an empty cell leaves it empty and the selection alone.
    EXPECT_FALSE(drop(cell(3), {broken}));
    h.event(vx::gui::kVxKeyDown, 0, 0, 0, vx::gui::kKeyReturn);
    h.run(100);
    EXPECT_FALSE(bank().slot(3).isLoaded());
    EXPECT_EQ(bank().currentIndex(), 0);
    EXPECT_EQ(vx::sys::openedFileDialogs(), 0) << "no load dialog for the empty slot";
}

TEST_F(DropTest, TheTargetIsHighlightedWhileFilesAreOverIt) {
    EXPECT_TRUE(dragOver(kWave, {good}));
    ASSERT_TRUE(highlight().visible());
    EXPECT_EQ(highlight().rect(), vx::gui::CRect::sized(CSlotBank::kDisplayX, CSlotBank::kDisplayY,
                                                        CSlotBank::kDisplayWidth, CSlotBank::kDisplayHeight));
    EXPECT_EQ(h.pixel(CSlotBank::kDisplayX, CSlotBank::kDisplayY), CDropHighlight::kColour);
    // Slot 6 is column 1, row 1, hence one pitch from the grid's origin both ways. For a batch the
    // highlight's corner is that of the first slot's cell.
    EXPECT_TRUE(dragOver(cell(6), {good, other}));
    EXPECT_EQ(highlight().rect().left, CSlotBank::kButtonX + CSlotBank::kButtonPitchX);
    EXPECT_EQ(highlight().rect().top, CSlotBank::kButtonY + CSlotBank::kButtonPitchY);
    EXPECT_NE(h.pixel(CSlotBank::kDisplayX, CSlotBank::kDisplayY), CDropHighlight::kColour)
        << "the waveform's frame went with the pointer";
    EXPECT_FALSE(dragOver({20, 70}, {good}));
    EXPECT_FALSE(highlight().visible());
    // The highlight is brought back before the refused drag and again before the leave event, so
    // that each of them has something to remove.
    EXPECT_TRUE(dragOver(kWave, {good}));
    EXPECT_FALSE(dragOver(kWave, {path("notes.txt")})) << "refused files are not highlighted";
    EXPECT_FALSE(highlight().visible());
    EXPECT_TRUE(dragOver(kWave, {good}));
    h.event(vx::gui::kVxDragLeave, 0, 0);
    h.idle(20);
    EXPECT_FALSE(highlight().visible());
    EXPECT_NE(h.pixel(CSlotBank::kDisplayX, CSlotBank::kDisplayY), CDropHighlight::kColour);
    EXPECT_FALSE(bank().slot(0).isLoaded()) << "a drag that leaves loads nothing";
}

TEST_F(DropTest, DragEventsWithoutFilesAreRefused) {
    // A null list stands for a drag that carries something other than files. Both events have to
    // be answered with a refusal.
    h.parent.dropFiles = nullptr;
    h.event(vx::gui::kVxDragOver, kWave.x, kWave.y);
    h.event(vx::gui::kVxDrop, kWave.x, kWave.y);
    h.idle(20);
    EXPECT_EQ(h.parent.dropAccepted, 0);
    // A list that is not ended is read only as far as its bound.
    std::vector<char> unended(vx::gui::VxHeadlessParent::kMaxDropBytes, 'a');
    h.parent.dropFiles = unended.data();
    h.event(vx::gui::kVxDrop, kWave.x, kWave.y);
    h.idle(20);
    EXPECT_EQ(h.parent.dropAccepted, 0);
    EXPECT_FALSE(bank().slot(0).isLoaded());
}

} // namespace
