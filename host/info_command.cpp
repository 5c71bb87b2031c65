/*
 * Prints a plain-text report on one plug-in. The path decides between two routes: VST 3 bundles go
 * to runInfoVst3, which reads the plug-in's description and its edit controller, while other paths
 * are loaded as a VST 2 library and questioned through the effect record and dispatcher calls. The
 * small helpers turn bit masks, canDo answers and category numbers into words, and keep values
 * they have no name for visible as numbers.
 */
#include "host/info_command.h"

#include "host/host_callback.h"
#include "host/plugin_instance.h"
#include "host/plugin_library.h"
#include "host/vst3_bundle.h"
#include "host/vst3_plugin.h"

#include <cstdint>
#include <iterator>
#include <string>

namespace {

// These are questions put to the plug-in, printed in this order. They are separate from the
// strings CHostState::canDo answers for the host.
constexpr const char* kCanDoStrings[] = {"receiveVstEvents",
                                         "receiveVstMidiEvent",
                                         "receiveVstMidiEvents",
                                         "sendVstEvents",
                                         "sendVstMidiEvent",
                                         "receiveVstTimeInfo",
                                         "bypass",
                                         "offline",
                                         "midiProgramNames",
                                         "plugAsChannelInsert",
                                         "plugAsSend",
                                         "2in2out",
                                         "0in2out",
                                         "conformsToWindowRules",
                                         "supportsViewDpiScaling",
                                         "openCloseAnyThread",
                                         "MPE",
                                         "hasCockosExtensions"};

// Pairs one bit of the effect flags with the word printed for it.
struct FlagName {
    std::int32_t bit;
    const char* name;
};

// Bits 6 and 7 have no entry, so decodeFlags reports them as a hexadecimal remainder. A bit added
// here leaves that remainder by itself, because the known mask is built from this table.
constexpr FlagName kFlagNames[] = {
    {1 << 0, "HasEditor"},
    {1 << 1, "HasClip"},
    {1 << 2, "HasVu"},
    {1 << 3, "CanMono"},
    {1 << 4, "CanReplacing"},
    {1 << 5, "ProgramChunks"},
    {1 << 8, "IsSynth"},
    {1 << 9, "NoSoundInStop"},
    {1 << 10, "ExtIsAsync"},
    {1 << 11, "ExtHasBuffer"},
    {1 << 12, "CanDoubleReplacing"},
};

// The position in the array is the category number, so the order must not change and a new name
// belongs at the end.
constexpr const char* kCategories[] = {"Unknown",     "Effect",         "Synth",  "Analysis",
                                       "Mastering",   "Spacializer",    "RoomFx", "SurroundFx",
                                       "Restoration", "OfflineProcess", "Shell",  "Generator"};

// Names the set bits in table order and adds the unnamed rest as one number. For example, 0x41
// gives "HasEditor other 0x40", and 0 gives "none".
std::string decodeFlags(std::int32_t flags) {
    std::string s;
    std::int32_t known = 0;
    for (const FlagName& f : kFlagNames) {
        known |= f.bit;
        if (flags & f.bit) s += (s.empty() ? "" : " ") + std::string(f.name);
    }
    if (flags & ~known) {
        char rest[32];
        std::snprintf(rest, sizeof rest, "0x%X", unsigned(flags & ~known));
        s += (s.empty() ? "other " : " other ") + std::string(rest);
    }
    return s.empty() ? "none" : s;
}

// Only the sign counts here; the report prints the exact number beside the word, so an unusual
// answer such as 2 still shows.
const char* canDoWord(std::int32_t answer) {
    return answer > 0 ? "yes" : (answer < 0 ? "no" : "don't know");
}

// Each word brings its own leading space, so the result can follow the default value directly and
// adds nothing when no flag is set.
std::string parameterFlags(std::int32_t flags) {
    std::string s;
    if (flags & vst3::ParameterInfo::kCanAutomate) s += " automatable";
    if (flags & vst3::ParameterInfo::kIsReadOnly) s += " read-only";
    if (flags & vst3::ParameterInfo::kIsList) s += " list";
    if (flags & vst3::ParameterInfo::kIsHidden) s += " hidden";
    if (flags & vst3::ParameterInfo::kIsProgramChange) s += " program-change";
    if (flags & vst3::ParameterInfo::kIsBypass) s += " bypass";
    return s;
}

int runInfoVst3(const std::string& bundle, std::FILE* out) {
    CVst3Plugin plugin(bundle);
    std::fprintf(out, "bundle         %s\n", bundle.c_str());
    std::fprintf(out, "binary         %s (%s)\n", plugin.binaryPath().c_str(), vst3_bundle::architecture());
    std::fprintf(out, "vendor         \"%s\"\n", plugin.vendor().c_str());
    std::fprintf(out, "class          \"%s\" (%s)\n", plugin.name().c_str(), plugin.subCategories().c_str());
    std::fprintf(out, "outputs        %d\n", int(plugin.numOutputs()));
    // The two figures come from different sources, the plug-in's own count and the length of the
    // full list, and may differ. The loop below prints the full list.
    std::fprintf(out, "parameters     %d (%d in all)\n", int(plugin.numParams()),
                 int(plugin.parameters().size()));
    std::fprintf(out, "parameters:\n");
    vst3::IEditController* controller = plugin.editController();
    for (const vst3::ParameterInfo& p : plugin.parameters()) {
        // Zeroed for each parameter, because the result of the call below is not checked: if the
        // controller writes nothing, the text is empty rather than left over from the parameter
        // before.
        vst3::String128 shown{};
        // Asks for the text of the current value, not of the default, so that it matches the
        // number printed beside it.
        controller->getParamStringByValue(p.id, controller->getParamNormalized(p.id), shown);
        std::fprintf(out, "  id %-6u %-34s %.6f  (%s %s) steps %d default %.6f%s\n", unsigned(p.id),
                     ("\"" + vst3_host::narrow(p.title, 128) + "\"").c_str(),
                     controller->getParamNormalized(p.id), vst3_host::narrow(shown, 128).c_str(),
                     vst3_host::narrow(p.units, 128).c_str(), int(p.stepCount), p.defaultNormalizedValue,
                     parameterFlags(p.flags).c_str());
    }
    return 0;
}

} // namespace

int runInfo(const std::string& pluginPath, std::FILE* out) {
    if (vst3_bundle::isVst3Path(pluginPath)) return runInfoVst3(pluginPath, out);
    // The order of these three matters, since locals are destroyed in reverse: the plug-in
    // instance goes first, while the host state it was given and the library it came from still
    // exist.
    CPluginLibrary library(pluginPath);
    CHostState host;
    CPluginInstance plugin(library, host);
    const vst2::AEffect& e = plugin.effect();

    std::fprintf(out, "library        %s (entry %s)\n", pluginPath.c_str(), library.entryName());
    std::fprintf(out, "magic          0x%08X (VstP, ok)\n", unsigned(e.magic));
    // The identifier is shown both as four characters and as a number, so it stays readable when
    // its bytes do not form a word.
    std::fprintf(out, "uniqueID       '%s' 0x%08X\n", fourCharacters(e.uniqueID).c_str(),
                 unsigned(e.uniqueID));
    std::fprintf(out, "version        %d\n", int(e.version));
    std::fprintf(out, "flags          0x%X: %s\n", unsigned(e.flags), decodeFlags(e.flags).c_str());
    std::fprintf(out, "inputs         %d\n", int(e.numInputs));
    std::fprintf(out, "outputs        %d\n", int(e.numOutputs));
    std::fprintf(out, "programs       %d\n", int(e.numPrograms));
    std::fprintf(out, "parameters     %d\n", int(e.numParams));
    std::fprintf(out, "initial delay  %d\n", int(e.initialDelay));
    std::fprintf(out, "effect name    \"%s\"\n", plugin.text(vst2::effGetEffectName).c_str());
    std::fprintf(out, "vendor         \"%s\"\n", plugin.text(vst2::effGetVendorString).c_str());
    std::fprintf(out, "product        \"%s\"\n", plugin.text(vst2::effGetProductString).c_str());
    std::fprintf(out, "vendor version %ld\n", long(plugin.dispatch(vst2::effGetVendorVersion)));
    std::fprintf(out, "VST version    %ld\n", long(plugin.dispatch(vst2::effGetVstVersion)));
    const auto category = plugin.dispatch(vst2::effGetPlugCategory);
    // The plug-in may return any number, so both ends are checked before it is used as an index.
    // With 12 names, 0 to 11 are looked up and the rest print as not known.
    const bool namedCategory = category >= 0 && category < vst2::iptr(std::size(kCategories));
    std::fprintf(out, "category       %ld (%s)\n", long(category),
                 namedCategory ? kCategories[category] : "not a known category");
    std::fprintf(out, "program name   \"%s\"\n", plugin.text(vst2::effGetProgramName).c_str());

    std::fprintf(out, "parameters:\n");
    // Name, display and label are fetched before the line is begun, and the number comes from
    // getParameter. Nothing is set, so the values shown are those the new instance starts with.
    for (std::int32_t i = 0; i < e.numParams; ++i) {
        const std::string name = plugin.parameterName(i);
        const std::string display = plugin.parameterDisplay(i);
        const std::string label = plugin.parameterLabel(i);
        std::fprintf(out, "  %3d  %-34s %.6f", int(i), ("\"" + name + "\"").c_str(),
                     double(plugin.getParameter(i)));
        // The brackets are left out only when both texts are empty; a label without a display
        // still gets them.
        if (!display.empty() || !label.empty())
            std::fprintf(out, "  (%s %s)", display.c_str(), label.c_str());
        std::fprintf(out, "\n");
    }

    std::fprintf(out, "canDo:\n");
    for (const char* s : kCanDoStrings) {
        // The raw answer is kept for the report because canDoWord folds it into three words.
        const std::int32_t answer = plugin.canDo(s);
        std::fprintf(out, "  %-24s %3d (%s)\n", s, int(answer), canDoWord(answer));
    }

    std::fprintf(out, "output pins:\n");
    // The loop goes one index past the last output: with 2 outputs, pins 0, 1 and 2 are asked. The
    // report thus also shows how the plug-in answers for a pin beyond its count.
    for (std::int32_t pin = 0; pin <= e.numOutputs; ++pin) {
        vst2::VstPinProperties props{};
        const auto answered = plugin.dispatch(vst2::effGetOutputProperties, pin, 0, &props);
        // The plug-in fills these fixed arrays and might leave no terminator. Ending them here
        // keeps the %s below from reading past the label.
        props.label[sizeof props.label - 1] = '\0';
        props.shortLabel[sizeof props.shortLabel - 1] = '\0';
        // The properties are printed only if the plug-in returned nonzero; otherwise the record
        // may hold nothing but the zeros it began with.
        if (answered) {
            std::string flags;
            if (props.flags & vst2::kVstPinIsActive) flags += " IsActive";
            if (props.flags & vst2::kVstPinIsStereo) flags += " IsStereo";
            if (props.flags & vst2::kVstPinUseSpeaker) flags += " UseSpeaker";
            std::fprintf(out, "  %d  true   \"%s\" flags 0x%X%s\n", int(pin), props.label,
                         unsigned(props.flags), flags.c_str());
        } else {
            std::fprintf(out, "  %d  false\n", int(pin));
        }
    }
    return 0;
}
