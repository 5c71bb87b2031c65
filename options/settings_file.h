#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The options every new instance starts with.
struct CStoredOptions {
    static constexpr int kRandomizeItems = 55;

    CStoredOptions();

    bool preview = true;
    bool bypassOnPreview = false;
    bool completeOverwrite = false;
    std::int32_t playback = 1;
    bool morphEnabled = true;
    std::int32_t morphTime = 20;
    bool autoSave = true;
    bool syncToHost = true;
    std::array<bool, kRandomizeItems> randomize{};
    std::int32_t refreshRate = 15;
    std::int32_t width = 784;
    std::int32_t height = 546;
    // The panel's zoom in percent.
    std::int32_t zoom = 100;
};

// The per-machine settings file, named after the plug-in library with
// ".INI", in the user's configuration folder (the roaming application-data
// folder on Windows, the XDG configuration folder elsewhere). The variable
// VORNIX_SETTINGS_FILE, or setPathOverride, puts it elsewhere (tests).
class CSettingsFile {
public:
    // Randomize keys "Set as default" writes: 1, 0, or kSkip for names in
    // neither list.
    static constexpr std::int8_t kSkip = -1;
    using RandomizeKeys = std::array<std::int8_t, CStoredOptions::kRandomizeItems>;

    // [any] Where the settings live now.
    static std::string path();
    // [ui] Empty text returns to the usual place.
    static void setPathOverride(const std::string& p);
    // [ui] The plug-in library's file name, e.g. "Vornix VSTi.dll".
    static void setLibraryFileName(const std::string& name);
    // The usual place: configuration folder + library name + ".INI".
    static std::string defaultPath();

    // [ui] Missing keys, a missing or damaged file give the defaults.
    static CStoredOptions read();
    static CStoredOptions read(const std::string& file);
    // [ui] "Set as default": every option of the table and the randomize keys
    // given. False when the file cannot be written.
    static bool write(const CStoredOptions& o, const RandomizeKeys& keys);
    static bool write(const std::string& file, const CStoredOptions& o, const RandomizeKeys& keys);

    // Folders loops were loaded from on this machine, most recent first, in
    // "Loop Folders" as "Folder1" to "Folder32": where a restored loop that
    // moved is looked for.
    static constexpr int kLoopFolders = 32;
    static constexpr const char* kLoopFolderSection = "Loop Folders";
    // [ui] Missing or empty keys are skipped; a folder listed twice counts once.
    static std::vector<std::string> loopFolders();
    static std::vector<std::string> loopFolders(const std::string& file);
    // [ui] Moves the folder to the front (adding it when new) and keeps the
    // newest 32. Writes only when the list changes; false when that write fails
    // or the folder cannot be kept in the file (empty, line breaks, spaces at
    // either end).
    static bool rememberLoopFolder(const std::string& folder);
    static bool rememberLoopFolder(const std::string& file, const std::string& folder);

    // The key of randomize item i (index 52 shares "Sample" with 51).
    static const char* randomizeKey(int i);
    static bool randomizeDefault(int i);
};
