/*
 * Holds a working copy of the engine's options while a dialog is open. begin fills the copy, the
 * setters edit it, ok writes it back to the engine, and cancel simply drops it. Size and zoom are
 * the exception: they reach the editor through the resizer as they are edited, so cancel does not
 * undo them. setAsDefault saves the working copy to the settings file without applying the other
 * options to the engine. The open flag guards against a second start and is cleared on every way
 * out.
 */
#include "engine/options_dialog.h"

#include "engine/engine.h"
#include "options/settings_file.h"
#include "platform/sys/module_path.h"
#include "platform/sys/paths.h"
#include "platform/sys/shell_open.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {
// Folds ASCII letters alone, so the order does not depend on the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

// Names as a list box sorts them, near enough; equal names by index.
bool byName(const COptionsDialog::Item& a, const COptionsDialog::Item& b) {
    // Neither name being less means they are equal but for case; the index then decides, which
    // gives sort and upper_bound one fixed order.
    if (lessIgnoringCase(a.name, b.name)) return true;
    if (lessIgnoringCase(b.name, a.name)) return false;
    return a.data < b.data;
}
} // namespace

COptionsDialog::COptionsDialog(CEngine& owner) : engine(owner) {}

// Built on the first call and shared from then on. An index left out here appears in neither list,
// so ok never touches its flag.
const std::vector<int>& COptionsDialog::offeredItems() {
    // Bypass, the master volumes and the pattern are never randomized; 52 has no name.
    static const std::vector<int> items = [] {
        std::vector<int> v;
        for (int i = 0; i < CEngine::kRandomizeFlags; ++i)
            if (i != 1 && i != 47 && i != 48 && i != 50 && i != 52) v.push_back(i);
        return v;
    }();
    return items;
}

float COptionsDialog::input(int n, float v) {
    (void)v;
    if (n == kOpen && !open) openDialog();
    return 0.0f;
}

void COptionsDialog::openDialog() {
    // The fields must be filled before a dialog reads them, and open must be set before one runs,
    // so that another press of the key meanwhile does nothing.
    begin();
    open = true;
    if (engine.dialogHost) {
        // Non-blocking: ok(), cancel() or ended() closes it later.
        engine.dialogHost->showOptions(*this);
        return;
    }
    if (systemDialog) systemDialog(*this);
    // However the system's dialog went (or when there is none), it is over.
    open = false;
}

void COptionsDialog::begin() {
    preview = engine.previewBeforeLoading;
    bypassOnPreview = engine.previewInBypassMode.load();
    overwrite = engine.overwriteMode.load();
    playback = engine.playbackMode.load();
    morphEnabled = engine.patterns.morphEnabled();
    // Goes through the setter for its clamp: a duration of 2 is shown as 5, and ok would store 5.
    setMorphTime(engine.patterns.morphDuration());
    syncToHost = engine.syncToHost.load();
    autoStore = engine.patterns.autoStoreEnabled();
    setRefreshRate(engine.displayRefreshRate);
    notRandomizedItems.clear();
    randomizedItems.clear();
    for (int i : offeredItems()) {
        const char* name = CSettingsFile::randomizeKey(i);
        // The flag picks the list by reference, so an offered index lands in exactly one of the
        // two.
        Item item{name ? name : "", i};
        (engine.randomizeFlags[std::size_t(i)] ? randomizedItems : notRandomizedItems).push_back(item);
    }
    std::sort(notRandomizedItems.begin(), notRandomizedItems.end(), byName);
    std::sort(randomizedItems.begin(), randomizedItems.end(), byName);
    // The window's size now, not the stored one; without an editor, the stored one.
    widthText = std::to_string(resizer ? resizer->currentWidth() : engine.displayWidth);
    heightText = std::to_string(resizer ? resizer->currentHeight() : engine.displayHeight);
    zoom = resizer ? resizer->currentZoom() : engine.displayZoom;
    zoomText = std::to_string(zoom);
}

void COptionsDialog::setZoomText(const std::string& text) {
    zoomText = text;
    const int wanted = parseSize(text, kZoomChoices[0], kZoomChoices[std::size(kZoomChoices) - 1]);
    // An emptied field leaves the zoom alone while the user types a new one. Text without leading
    // digits parses as 0 and clamps to 100; "300" clamps to 200.
    if (!text.empty()) setZoom(wanted);
}

void COptionsDialog::setZoom(int percent) {
    int best = kZoomChoices[0];
    // A later choice must be strictly nearer to win: 113 is 13 from 100 and 12 from 125, so it
    // becomes 125.
    for (int z : kZoomChoices)
        if (std::abs(z - percent) < std::abs(best - percent)) best = z;
    zoom = best;
    if (resizer) resizer->setZoom(zoom);
}

void COptionsDialog::setPlayback(int mode) {
    playback = std::clamp(mode, 0, 2);
}

void COptionsDialog::setMorphTime(int t) {
    morphTime = std::clamp(t, kMinMorphTime, kMaxMorphTime);
}

void COptionsDialog::setRefreshRate(int r) {
    refreshRate = std::clamp(r, kMinRefreshRate, kMaxRefreshRate);
}

void COptionsDialog::moveItem(std::vector<Item>& from, std::vector<Item>& to, int row) {
    if (row < 0 || row >= int(from.size())) return;
    // Copied first, because erase moves the later items over it.
    const Item item = from[std::size_t(row)];
    from.erase(from.begin() + row);
    // Inserting at the sorted place keeps the list in order without sorting again.
    to.insert(std::upper_bound(to.begin(), to.end(), item, byName), item);
}

void COptionsDialog::moveToNotRandomized(int row) {
    moveItem(randomizedItems, notRandomizedItems, row);
}

void COptionsDialog::moveToRandomized(int row) {
    moveItem(notRandomizedItems, randomizedItems, row);
}

int COptionsDialog::parseSize(const std::string& text, int lo, int hi) {
    // Growth stops once n exceeds hi, so long input cannot overflow. With hi 784, "99999" runs 9,
    // 99, 999, stays there and clamps to 784; "300px" gives 300.
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        // Past the largest size any further digit only makes it larger.
        if (n <= hi) n = n * 10 + (c - '0');
    }
    return int(std::clamp<long long>(n, lo, hi));
}

void COptionsDialog::setWidthText(const std::string& text) {
    // The field keeps the text as typed while the editor gets the clamped number: "5" on the way
    // to "500" resizes to 200 but is not rewritten.
    widthText = text;
    const int w = parseSize(text, kMinWidth, kMaxWidth);
    if (resizer) resizer->resize(w, resizer->currentHeight());
}

void COptionsDialog::setHeightText(const std::string& text) {
    heightText = text;
    const int h = parseSize(text, kMinHeight, kMaxHeight);
    // The other dimension comes from the editor, not from widthText, which may be half typed.
    if (resizer) resizer->resize(resizer->currentWidth(), h);
}

void COptionsDialog::ok() {
    engine.previewBeforeLoading = preview;
    engine.previewInBypassMode.store(bypassOnPreview);
    engine.playbackMode.store(playback);
    engine.syncToHost.store(syncToHost);
    engine.displayRefreshRate = refreshRate;
    engine.overwriteMode.store(overwrite);
    engine.patterns.setMorphEnabled(morphEnabled);
    engine.patterns.setMorphDuration(morphTime);
    engine.patterns.setAutoStore(autoStore);
    // Comes after the store to syncToHost above, so the flag already holds the new mode when it is
    // applied.
    engine.applySyncMode(syncToHost);
    // The two lists together hold each offered index once, so the order of these loops does not
    // matter.
    for (const Item& item : randomizedItems) engine.randomizeFlags[std::size_t(item.data)] = true;
    for (const Item& item : notRandomizedItems) engine.randomizeFlags[std::size_t(item.data)] = false;
    open = false;
}

void COptionsDialog::cancel() {
    // Nothing needs restoring in the engine for the fields ok would have written, as the setters
    // changed just the copy.
    open = false;
}

void COptionsDialog::editorClosing() {
    // Cleared before dismiss runs, so a setter called while the dialog ends finds no resizer to
    // act on.
    resizer = nullptr;
    ownerWindow = nullptr;
    systemDialog = nullptr;
    if (!open) return;
    // open is not cleared on this path: openDialog does that once systemDialog returns.
    if (dismiss)
        dismiss();
    else
        open = false; // a dialog drawn in the editor goes with it
}

bool COptionsDialog::setAsDefault() {
    CStoredOptions o;
    o.preview = preview;
    o.bypassOnPreview = bypassOnPreview;
    o.completeOverwrite = overwrite;
    o.playback = playback;
    o.morphEnabled = morphEnabled;
    o.morphTime = morphTime;
    o.autoSave = autoStore;
    o.syncToHost = syncToHost;
    o.refreshRate = refreshRate;
    // The texts are parsed again because they may hold unclamped input: a height of "50" is stored
    // as 200.
    o.height = parseSize(heightText, kMinHeight, kMaxHeight);
    o.width = parseSize(widthText, kMinWidth, kMaxWidth);
    // Set before the write, so the engine keeps the new size and zoom for this session even when
    // the file fails.
    engine.displayHeight = o.height;
    engine.displayWidth = o.width;
    o.zoom = zoom;
    engine.displayZoom = zoom;
    // Found by name, so index 52 follows "Sample" (51); names in neither list stay unwritten.
    CSettingsFile::RandomizeKeys keys;
    keys.fill(CSettingsFile::kSkip);
    const auto holds = [](const std::vector<Item>& list, const char* name) {
        return std::any_of(list.begin(), list.end(), [&](const Item& item) { return item.name == name; });
    };
    for (int i = 0; i < CStoredOptions::kRandomizeItems; ++i) {
        const char* name = CSettingsFile::randomizeKey(i);
        if (!name) continue;
        if (holds(randomizedItems, name))
            keys[std::size_t(i)] = 1;
        else if (holds(notRandomizedItems, name))
            keys[std::size_t(i)] = 0;
    }
    return CSettingsFile::write(o, keys);
}

std::string COptionsDialog::helpFolder() {
    const std::string library = vx::sys::modulePath();
    // Without a module path the bare folder name is returned, a relative path. Otherwise the
    // library's file name is replaced by the folder: C:\p\x.dll gives C:\p\Vornix Docs.
    if (library.empty()) return kHelpFolder;
    return vx::sys::combinePath(vx::sys::removeFileSpec(library), kHelpFolder);
}

void COptionsDialog::help() {
    vx::sys::openDocument(helpFolder(), kHelpFile);
}
