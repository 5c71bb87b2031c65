/*
 * Puts loop files into an instrument's slots by editing its saved state: the state is read, the
 * path and name fields of the chosen slot records are rewritten, and the whole is set back.
 * withLoops works on its own copy and throws before the plug-in is handed anything, so one bad
 * assignment leaves all the slots as they were.
 */
#include "host/vornix_loops.h"

#include "host/host_error.h"
#include "host/plugin.h"
#include "host/plugin_instance.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace vornix_loops {

std::pair<int, std::string> parseAssignment(const std::string& text) {
    const auto eq = text.find('=');
    // The '=' must be the second character, which rules out "12=a.wav" and text without one. Only
    // the first '=' splits: "3=a=b.wav" is slot 3 with the file "a=b.wav".
    if (eq != 1 || text[0] < '0' || text[0] > '9' || eq + 1 >= text.size())
        throw CUsageError("--loop takes SLOT=FILE with a slot 0 to 9, not '" + text + "'");
    return {text[0] - '0', text.substr(eq + 1)};
}

// Slot 7 is row 2, column 1, so its record lies 2 * kColumns + 1 records past the header. The
// range is not checked here; withLoops does that before it asks for a slot's record.
std::size_t slotRecordOffset(int slot) {
    // Records run row by row, the columns inside; slot n is row n mod 5,
    // column n div 5.
    const int row = slot % kRows, column = slot / kRows;
    return kHeaderBytes + std::size_t(row * kColumns + column) * kSlotRecordBytes;
}

std::vector<std::uint8_t> withLoops(std::vector<std::uint8_t> bank, const Assignments& loops) {
    if (bank.size() < slotRecordOffset(kSlots - 1) + kSlotRecordBytes)
        throw CHostError("the plug-in's bank state is too short to hold loop slots");
    for (const auto& [slot, file] : loops) {
        if (slot < 0 || slot >= kSlots)
            throw CHostError("loop slot " + std::to_string(slot) + " does not exist");
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
        if (ec || !std::filesystem::is_regular_file(absolute, ec))
            throw CHostError("'" + file + "' is not a readable file");
        const std::string path = absolute.string();
        const std::string name = absolute.filename().string();
        // A path of exactly kPathBytes is refused too, since the field needs room for a closing
        // zero.
        if (path.size() >= kPathBytes)
            throw CHostError("'" + path + "' is longer than a loop slot's " + std::to_string(kPathBytes - 1) +
                             " characters");
        std::uint8_t* record = bank.data() + slotRecordOffset(slot);
        record[kPathKindAt] = 1; // absolute
        // Cleared in full, so nothing of a longer earlier path stays behind the new one.
        std::memset(record + kPathAt, 0, kPathBytes);
        std::memcpy(record + kPathAt, path.data(), path.size());
        std::memset(record + kNameAt, 0, kPathBytes);
        std::memcpy(record + kNameAt, name.data(), std::min(name.size(), kPathBytes - 1));
    }
    return bank;
}

void placeLoops(CPluginInstance& plugin, const Assignments& loops) {
    if (loops.empty()) return;
    if (plugin.effect().uniqueID != kUniqueId)
        throw CHostError("--loop works only with the Vornix instrument (unique ID " +
                         fourCharacters(plugin.effect().uniqueID) + ")");
    plugin.setChunk(withLoops(plugin.getChunk(false), loops), false);
}

void placeLoops(CPlugin& plugin, const Assignments& loops) {
    if (loops.empty()) return;
    // A plug-in with a VST 2 instance goes through its bank chunk. For others state() must have
    // the same slot layout, since withLoops edits both alike.
    if (CPluginInstance* vst2 = plugin.vst2()) return placeLoops(*vst2, loops);
    if (!plugin.isVornix())
        throw CHostError("--loop works only with the Vornix instrument (this is '" + plugin.name() + "')");
    plugin.setState(withLoops(plugin.state(), loops));
}

} // namespace vornix_loops
