#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CPlugin;
class CPluginInstance;

// Loops reach the Vornix instrument the way a host's saved project brings
// them: through its bank state, whose slot records hold each loop's path.
// The layout is the instrument's; its VST 3 state holds the same bytes.
namespace vornix_loops {

constexpr std::int32_t kUniqueId = 0x566E7871; // 'Vnxq'
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kSlotRecordBytes = 541;
constexpr int kRows = 5;
constexpr int kColumns = 2;
constexpr int kSlots = kRows * kColumns;
constexpr std::size_t kPathBytes = 260;
constexpr std::size_t kPathKindAt = 20;
constexpr std::size_t kPathAt = 21;
constexpr std::size_t kNameAt = 281;

using Assignments = std::vector<std::pair<int, std::string>>;

// [any] "SLOT=FILE" with SLOT 0..9; throws CUsageError otherwise.
std::pair<int, std::string> parseAssignment(const std::string& text);
// [any] Offset of slot n's record in a bank state.
std::size_t slotRecordOffset(int slot);
// [ui] The bank with each file's absolute path written into its slot's
// record; throws CHostError for a blob that is not a Vornix bank, a
// missing file or a path too long for the record.
std::vector<std::uint8_t> withLoops(std::vector<std::uint8_t> bank, const Assignments& loops);
// [ui] getChunk, withLoops, setChunk; the instance must be the instrument.
void placeLoops(CPluginInstance& plugin, const Assignments& loops);
// [ui] The same through the state of a plug-in of any format.
void placeLoops(CPlugin& plugin, const Assignments& loops);

} // namespace vornix_loops
