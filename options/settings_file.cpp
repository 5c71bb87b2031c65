/*
 * Keeps the start-up options and the list of recently used loop folders in an INI file. Every read
 * or write loads the file afresh into a CIniFile; the writing calls change only their own keys
 * there and save the whole again. The overloads without a file name ask path() for it, which tries
 * the override, then the environment variable, then the usual place. The override and the library
 * name are shared by the process and guarded by one mutex, which covers the location only and not
 * the file itself.
 */
#include "options/settings_file.h"

#include "base/parameter_names.h"
#include "options/ini_file.h"
#include "platform/sys/module_path.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace {

// Section names are part of the file format, as are the key texts in read and write: changing one
// makes values already stored under it fall back to their defaults.
constexpr const char* kWav = "Wav Options";
constexpr const char* kSequencer = "Sequencer Options";
constexpr const char* kPattern = "Pattern Options";
constexpr const char* kRandomize = "Randomize";
constexpr const char* kGraphics = "Graphics";
constexpr const char* kDisplay = "Display Size";
constexpr const char* kDefaultLibraryName = "Vornix VSTi";

// Guards the three variables below. It is not recursive, so no function may call another one that
// locks it while holding it.
std::mutex locationGuard;
std::string pathOverride;
std::string libraryName = kDefaultLibraryName;
bool libraryChosen = false;

// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Keys count from 1 while the index counts from 0: 0 gives "Folder1" and 31 gives "Folder32".
std::string folderKey(int i) {
    return "Folder" + std::to_string(i + 1);
}

// Folders compare as the file system does: on Windows without regard to
// ASCII case and with either separator.
std::string comparable(std::string folder) {
#ifdef _WIN32
    // Only ASCII letters are folded; other bytes stay as they are. "D:/Loops/" becomes "d:\loops\"
    // here, and the loop below cuts it to "d:\loops".
    for (char& c : folder) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
#endif
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // The size test in the loop keeps a lone "/" from becoming empty.
    return folder;
}

// Returns the folders in key order with their spelling as stored; the folded form serves only to
// find duplicates, of which the first is kept.
std::vector<std::string> foldersOf(const CIniFile& ini) {
    std::vector<std::string> out, seen;
    for (int i = 0; i < CSettingsFile::kLoopFolders; ++i) {
        const auto v = ini.get(CSettingsFile::kLoopFolderSection, folderKey(i));
        // A gap is passed over and does not end the list, so later keys still count.
        if (!v || v->empty()) continue;
        const std::string key = comparable(*v);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        out.push_back(*v);
    }
    return out;
}

std::string withoutExtension(const std::string& file) {
    const auto slash = file.find_last_of("/\\");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    // Only the last extension goes, so "a.b.dll" gives "a.b". A name whose only dot comes first
    // stays whole, as cutting there would leave nothing.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name.empty() ? std::string(kDefaultLibraryName) : name;
}

} // namespace

// The member initializer sets every item to false, so the defaults by index have to be filled in
// here.
CStoredOptions::CStoredOptions() {
    for (int i = 0; i < kRandomizeItems; ++i) randomize[std::size_t(i)] = CSettingsFile::randomizeDefault(i);
}

const char* CSettingsFile::randomizeKey(int i) {
    return parameterName(i == 52 ? 51 : i);
}

bool CSettingsFile::randomizeDefault(int i) {
    // Delay: Time, Delay: Sync, Input and Processed Waveform Volume.
    return i != 11 && i != 44 && i != 45 && i != 46;
}

void CSettingsFile::setPathOverride(const std::string& p) {
    std::lock_guard lock(locationGuard);
    pathOverride = p;
}

void CSettingsFile::setLibraryFileName(const std::string& name) {
    std::lock_guard lock(locationGuard);
    libraryName = withoutExtension(name);
    // Keeps defaultPath from replacing this name with that of the loaded module.
    libraryChosen = true;
}

std::string CSettingsFile::defaultPath() {
    std::string name;
    {
        std::lock_guard lock(locationGuard);
        // The module is asked once at most. If its path is empty the default name stays for good,
        // unless setLibraryFileName changes it.
        if (!libraryChosen) {
            // The library this code was loaded from names the file.
            const std::string module = vx::sys::modulePath();
            if (!module.empty()) libraryName = withoutExtension(module);
            libraryChosen = true;
        }
        name = libraryName;
    }
#ifdef _WIN32
    std::string folder = environment("APPDATA");
    const char separator = '\\';
#else
    std::string folder = environment("XDG_CONFIG_HOME");
    if (folder.empty() && !environment("HOME").empty()) folder = environment("HOME") + "/.config";
    const char separator = '/';
#endif
    // Without a configuration folder the result is a bare file name, which is relative to the
    // current directory.
    if (folder.empty()) return name + ".INI";
    if (folder.back() != '/' && folder.back() != '\\') folder += separator;
    return folder + name + ".INI";
}

std::string CSettingsFile::path() {
    {
        // The lock has to end with this block: defaultPath below takes the same mutex.
        std::lock_guard lock(locationGuard);
        if (!pathOverride.empty()) return pathOverride;
    }
    const std::string fromEnvironment = environment("VORNIX_SETTINGS_FILE");
    return fromEnvironment.empty() ? defaultPath() : fromEnvironment;
}

CStoredOptions CSettingsFile::read() {
    return read(path());
}

// Starts from the defaults and replaces only what the file gives, so each missing key falls back
// by itself.
CStoredOptions CSettingsFile::read(const std::string& file) {
    CStoredOptions o;
    CIniFile ini;
    if (!ini.load(file)) return o;
    // Any number other than 0 counts as true.
    auto flag = [&](const char* section, const char* key, bool& out) {
        if (auto v = ini.getInteger(section, key)) out = *v != 0;
    };
    // A value beyond 32 bits is ignored, not clamped: 3000000000 leaves the default in place.
    auto number = [&](const char* section, const char* key, std::int32_t& out) {
        if (auto v = ini.getInteger(section, key); v && *v >= INT32_MIN && *v <= INT32_MAX)
            out = std::int32_t(*v);
    };
    flag(kWav, "Preview", o.preview);
    flag(kWav, "Bypass On Preview", o.bypassOnPreview);
    flag(kSequencer, "Complete Overwrite", o.completeOverwrite);
    number(kSequencer, "Playback", o.playback);
    flag(kPattern, "Morph Enabled", o.morphEnabled);
    number(kPattern, "Morph Time", o.morphTime);
    flag(kPattern, "Auto Save", o.autoSave);
    flag(kPattern, "Sync To Host", o.syncToHost);
    for (int i = 0; i < CStoredOptions::kRandomizeItems; ++i) {
        bool v = o.randomize[std::size_t(i)];
        flag(kRandomize, randomizeKey(i), v);
        o.randomize[std::size_t(i)] = v;
    }
    number(kGraphics, "Refresh Rate", o.refreshRate);
    number(kDisplay, "Width", o.width);
    number(kDisplay, "Height", o.height);
    number(kDisplay, "Zoom", o.zoom);
    return o;
}

bool CSettingsFile::write(const CStoredOptions& o, const RandomizeKeys& keys) {
    return write(path(), o, keys);
}

bool CSettingsFile::write(const std::string& file, const CStoredOptions& o, const RandomizeKeys& keys) {
    CIniFile ini;
    ini.load(file); // other keys of the file stay as they are
    // Flags arrive here as integers, so true is stored as "1" and false as "0", which is what
    // flag() in read expects.
    auto put = [&](const char* section, const char* key, long long v) {
        ini.set(section, key, std::to_string(v));
    };
    put(kWav, "Preview", o.preview);
    put(kWav, "Bypass On Preview", o.bypassOnPreview);
    put(kSequencer, "Complete Overwrite", o.completeOverwrite);
    put(kSequencer, "Playback", o.playback);
    put(kPattern, "Morph Enabled", o.morphEnabled);
    put(kPattern, "Morph Time", o.morphTime);
    put(kPattern, "Auto Save", o.autoSave);
    put(kPattern, "Sync To Host", o.syncToHost);
    put(kGraphics, "Refresh Rate", o.refreshRate);
    put(kDisplay, "Height", o.height);
    put(kDisplay, "Width", o.width);
    put(kDisplay, "Zoom", o.zoom);
    // A skipped item leaves the value already in the file. Items 51 and 52 share a key, so when
    // both are given the value of 52, written later, is the one that stays.
    for (int i = 0; i < CStoredOptions::kRandomizeItems; ++i)
        if (keys[std::size_t(i)] != kSkip && randomizeKey(i))
            put(kRandomize, randomizeKey(i), keys[std::size_t(i)] != 0);
    return ini.save(file);
}

std::vector<std::string> CSettingsFile::loopFolders() {
    return loopFolders(path());
}

std::vector<std::string> CSettingsFile::loopFolders(const std::string& file) {
    CIniFile ini;
    if (!ini.load(file)) return {};
    return foldersOf(ini);
}

bool CSettingsFile::rememberLoopFolder(const std::string& folder) {
    return rememberLoopFolder(path(), folder);
}

bool CSettingsFile::rememberLoopFolder(const std::string& file, const std::string& folder) {
    // The file trims values and ends them at a line break: such a folder
    // would come back as another one.
    if (folder.empty() || folder.find_first_of("\r\n") != std::string::npos ||
        std::isspace(static_cast<unsigned char>(folder.front())) ||
        std::isspace(static_cast<unsigned char>(folder.back())))
        return false;
    CIniFile ini;
    ini.load(file); // the options and everything else stay as they are
    std::vector<std::string> folders = foldersOf(ini);
    const std::string key = comparable(folder);
    // Already in front: nothing is saved, and the spelling in the file stays even if the new one
    // differs in case or separators.
    if (!folders.empty() && comparable(folders.front()) == key) return true;
    // Removing the old entry first keeps the folder in the list once, now with the new spelling.
    std::erase_if(folders, [&](const std::string& f) { return comparable(f) == key; });
    folders.insert(folders.begin(), folder);
    if (folders.size() > std::size_t(kLoopFolders)) folders.resize(std::size_t(kLoopFolders));
    // All slots are gone through, so keys past the end of the list disappear. With A, A, B in the
    // file, remembering B gives B, A and removes "Folder3", which would otherwise still name B.
    for (int i = 0; i < kLoopFolders; ++i) {
        if (std::size_t(i) < folders.size())
            ini.set(kLoopFolderSection, folderKey(i), folders[std::size_t(i)]);
        else
            ini.remove(kLoopFolderSection, folderKey(i));
    }
    return ini.save(file);
}
