/*
 * Replaces the registry, the disk and the dialog with objects in memory, so the installer's logic
 * can run without touching the system. A test fills in the state first, hands the fake to the code
 * under its interface, and afterwards looks at what was stored, counted or shown. The file system
 * can refuse writes and the view can play back a list of picker answers, which makes failures and
 * cancelled dialogs repeatable.
 */
#pragma once

#include "installer/file_system.h"
#include "installer/host_folders.h"
#include "installer/installer_view.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// A registry that holds only the values a test puts in.
class CFakeRegistry : public IRegistrySource {
public:
    void set(RegistryRoot root, const std::string& subKey, const std::string& value,
             const std::string& text) {
        values[{root, subKey, value}] = text;
    }
    std::optional<std::string> readText(RegistryRoot root, const std::string& subKey,
                                        const std::string& value) override {
        // Keys are compared exactly, including case, so a test must spell them just as the code
        // asks for them. A stored empty text is still a found value.
        auto it = values.find({root, subKey, value});
        if (it == values.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<std::tuple<RegistryRoot, std::string, std::string>, std::string> values;
};

// Files and folders in memory; folders marked read-only refuse anything new below them.
class CFakeFileSystem : public IFileSystem {
public:
    // Paths are plain text keys and nothing normalizes them, so "F/a" and "F//a" are two files. A
    // write doesn't need its folder to exist.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::set<std::string> folders;
    std::set<std::string> readOnly;
    // Counts attempts, including refused ones.
    int writes = 0;

    bool makeFolders(const std::string& path) override {
        // Comes before the read-only check, so that an existing read-only folder still counts as
        // present.
        if (folders.count(path)) return true;
        if (underReadOnly(path)) return false;
        // Adds each parent as well: "C:/VST/Quillon" puts in "C:" and "C:/VST", then the full path
        // below. Only "/" separates; a backslash is part of a name.
        for (std::size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1))
            folders.insert(path.substr(0, at));
        folders.insert(path);
        return true;
    }
    bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        ++writes;
        // A folder of the same name blocks the file, as on a real disk.
        if (underReadOnly(path) || folders.count(path)) return false;
        files[path].assign(bytes.begin(), bytes.end());
        return true;
    }
    std::string text(const std::string& path) const {
        auto it = files.find(path);
        // The marker tells a missing file from an empty one when a comparison fails.
        return it == files.end() ? std::string("<missing>")
                                 : std::string(it->second.begin(), it->second.end());
    }

private:
    bool underReadOnly(const std::string& path) const {
        // The added slash keeps the match to whole names: "F/Locked" covers "F/Locked/a" but not
        // "F/Locked2".
        for (const std::string& r : readOnly)
            if (path == r || path.rfind(r + "/", 0) == 0) return true;
        return false;
    }
};

// The dialog as a sorted list of texts (case-insensitive, equal texts kept
// in insertion order, as a sorted list box does) with everything the user saw.
class CFakeView : public IInstallerView {
public:
    std::vector<std::string> entries;
    // Index into entries, or -1 for no selection. addEntry and deleteEntry keep it on the same
    // text.
    int selected = -1;
    bool installEnabled = false;
    // One answer for each pickFolder call, front first. An empty optional is a cancelled picker,
    // and so is a queue that has run out.
    std::deque<std::optional<std::string>> pickerAnswers;
    int pickerShown = 0;
    std::vector<std::string> messages;
    int redraws = 0;
    std::optional<std::vector<std::uint8_t>> resource;
    bool vst3Ticked = false;
    std::optional<std::string> vst3Place = std::string("C:\\Program Files\\Common Files\\VST3");
    std::optional<std::vector<std::uint8_t>> vst3Resource;

    int addEntry(const std::string& text) override {
        // upper_bound lands behind equal texts, which keeps them in insertion order. With "a" and
        // "C" present, "B" goes to index 1, and a selection on "C" moves from 1 to 2.
        auto it = std::upper_bound(entries.begin(), entries.end(), text, lessNoCase);
        int index = int(it - entries.begin());
        entries.insert(it, text);
        if (selected >= index) ++selected;
        return index;
    }
    // The index must be valid, as nothing checks it. Removing the selected entry leaves no
    // selection; removing one above it moves the selection up by one.
    void deleteEntry(int index) override {
        entries.erase(entries.begin() + index);
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
    }
    int entryCount() const override { return int(entries.size()); }
    std::string entryText(int index) const override { return entries[std::size_t(index)]; }
    int selectedEntry() const override { return selected; }
    void selectEntry(int index) override { selected = index; }
    void enableInstall(bool enabled) override { installEnabled = enabled; }
    std::optional<std::string> pickFolder() override {
        ++pickerShown;
        if (pickerAnswers.empty()) return std::nullopt;
        std::optional<std::string> answer = pickerAnswers.front();
        pickerAnswers.pop_front();
        return answer;
    }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void redraw() override { ++redraws; }
    // The span points into resource, so a test must not change or reset that member while the
    // archive is in use.
    std::optional<std::span<const std::uint8_t>> archive() override {
        if (!resource) return std::nullopt;
        return std::span<const std::uint8_t>(*resource);
    }

    bool vst3Chosen() const override { return vst3Ticked; }
    std::optional<std::string> vst3Folder() const override { return vst3Place; }
    std::optional<std::span<const std::uint8_t>> vst3Archive() override {
        if (!vst3Resource) return std::nullopt;
        return std::span<const std::uint8_t>(*vst3Resource);
    }

    // The user clicks entry i.
    int indexOf(const std::string& text) const {
        // Matches case exactly, unlike the sort order, and returns the first of equal texts.
        auto it = std::find(entries.begin(), entries.end(), text);
        return it == entries.end() ? -1 : int(it - entries.begin());
    }

private:
    // The casts matter because tolower is undefined for negative values, which the bytes of
    // non-ASCII text can be where char is signed.
    static bool lessNoCase(const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};
