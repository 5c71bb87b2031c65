#pragma once

#include "controls/display_resizer.h"
#include "controls/roles/listener.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEngine;

// The options dialog's model: the working state a dialog shows and edits
// between its start and OK or Cancel, with no window code. The Win32 dialog
// and the in-editor one both drive it. The options key opens it through
// input 1. Every method is [ui].
class COptionsDialog : public CListener {
public:
    enum Input { kOpen = 1 };
    static constexpr int kMinWidth = 200, kMaxWidth = 784;
    static constexpr int kMinHeight = 200, kMaxHeight = 546;
    static constexpr int kMinMorphTime = 5, kMaxMorphTime = 400;
    static constexpr int kMinRefreshRate = 1, kMaxRefreshRate = 30;
    static constexpr const char* kHelpFolder = "Vornix Docs";
    static constexpr const char* kHelpFile = "vx_instructions.htm";

    struct Item {
        std::string name;
        int data; // the randomize flag index
    };

    explicit COptionsDialog(CEngine& engine);

    // Input 1 opens the dialog unless it is open; the others do nothing.
    float input(int n, float v) override;
    bool isOpen() const { return open; }

    // Dialog start: every working field from the engine, the lists built.
    void begin();

    bool preview = true;
    bool bypassOnPreview = false;
    bool bypassEnabled() const { return preview; }
    void setPreview(bool on) { preview = on; }
    bool overwrite = false;
    void setOverwrite(bool on) { overwrite = on; }
    int playback = 1;
    void setPlayback(int mode);
    bool syncToHost = true;
    bool autoStore = true;
    bool morphEnabled = true;
    int morphTime = 20;   // kMinMorphTime..kMaxMorphTime, as a slider holds it
    int refreshRate = 15; // kMinRefreshRate..kMaxRefreshRate
    void setMorphTime(int t);
    void setRefreshRate(int r);

    // Both lists sorted by name.
    const std::vector<Item>& notRandomized() const { return notRandomizedItems; }
    const std::vector<Item>& randomized() const { return randomizedItems; }
    // Row of the list it is taken from; a row outside the list moves nothing.
    void moveToNotRandomized(int row);
    void moveToRandomized(int row);

    // The size fields: every change resizes the editor through the resizer.
    std::string widthText, heightText;
    void setWidthText(const std::string& text);
    void setHeightText(const std::string& text);
    // The zoom choice beside the size: applied to the open editor at once
    // (through the resizer) and stored by setAsDefault like the size. The
    // field's text is taken to the nearest of the choices.
    int zoom = 100;
    std::string zoomText;
    void setZoom(int percent);
    void setZoomText(const std::string& text);
    static constexpr int kZoomChoices[] = {100, 125, 150, 175, 200};
    // Leading digits as a number (non-digits end it, none gives 0), clamped.
    static int parseSize(const std::string& text, int lo, int hi);

    // Both end the dialog.
    void ok();
    void cancel();
    // The in-editor dialog went away without OK or Cancel (the editor closed).
    void ended() { open = false; }
    // Writes the settings file and stores the display size; the dialog stays
    // open. False when the file could not be written.
    bool setAsDefault();
    // Opens the manual installed beside the plug-in.
    void help();
    // The folder help() opens the manual from.
    static std::string helpFolder();

    // Set by the editor while it is open: its window, the system window the
    // system's own dialog belongs to (none in a headless frame), and that
    // dialog where the system has one (it answers false when it showed
    // nothing).
    CDisplayResizer* resizer = nullptr;
    void* ownerWindow = nullptr;
    bool (*systemDialog)(COptionsDialog&) = nullptr;
    // Set by the system's dialog while it runs: ends it as Cancel would.
    std::function<void()> dismiss;
    // The editor's window is going: a system dialog still open over it ends
    // as Cancel (window size changes already made stay), and one drawn in
    // the editor ends with it.
    void editorClosing();

    // Every index the lists offer, in index order.
    static const std::vector<int>& offeredItems();

private:
    void openDialog();
    static void moveItem(std::vector<Item>& from, std::vector<Item>& to, int row);

    CEngine& engine;
    bool open = false;
    std::vector<Item> notRandomizedItems, randomizedItems;
};
