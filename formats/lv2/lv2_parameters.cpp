/*
 * Derives a description of the instrument's parameters, which the bundle's Turtle is written from.
 * Names become symbols first, then lv2Parameters joins them by index with defaults and selector
 * sizes. A symbol depends on the names at its own and lower indexes, so reordering or renaming
 * parameters can change the symbols that hosts know.
 */
#include "formats/lv2/lv2_parameters.h"

#include "base/parameter_names.h"
#include "engine/engine.h"
#include "instrument/instrument.h"
#include "instrument/parameter_table.h"

#include <cctype>
#include <cstdio>
#include <set>

// "Filter 1 (Cutoff)" becomes "filter_1_cutoff": a run of other characters gives one underscore,
// and those at the ends vanish. "808 Kick" becomes "p_808_kick", and a name without letters or
// digits becomes "p_".
std::string lv2Symbol(const std::string& name) {
    std::string out;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out += char(std::tolower(u));
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out.front()))) out.insert(0, "p_");
    return out;
}

namespace {

std::string nameOf(std::int32_t index) {
    char name[kParameterNameBytes] = {};
    // An index without a name still gets one, counted from 1: index 4 reads "Parameter 5".
    if (!CInstrument::parameterName(index, name))
        std::snprintf(name, sizeof name, "Parameter %d", int(index + 1));
    return name;
}

} // namespace

std::vector<std::string> lv2ParameterSymbols(std::int32_t count) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string symbol = lv2Symbol(nameOf(i));
        // Two names that read alike still need two symbols.
        if (!taken.insert(symbol).second) {
            symbol += "_" + std::to_string(i);
            taken.insert(symbol);
        }
        out.push_back(symbol);
    }
    return out;
}

std::vector<CLv2Parameter> lv2Parameters(CInstrument& instrument) {
    std::vector<CLv2Parameter> out;
    const std::vector<std::string> symbols = lv2ParameterSymbols(instrument.parameterCount());
    for (std::int32_t i = 0; i < instrument.parameterCount(); ++i) {
        CLv2Parameter p;
        p.index = i;
        p.name = nameOf(i);
        p.symbol = symbols[std::size_t(i)];
        p.defaultValue = instrument.parameterDefault(i);
        p.toggled = CParameterTable::isSwitch(i);
        if (i == CParameterTable::kPattern) {
            p.steps = instrument.engine().patterns.cellCount();
            p.stepLabel = "Pattern";
        } else if (i == CParameterTable::kSample) {
            p.steps = instrument.engine().loops.bank.slotCount();
            p.stepLabel = "Loop";
        }
        out.push_back(p);
    }
    return out;
}
