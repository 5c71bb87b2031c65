/*
 * Writes the two Turtle texts of the bundle, using the URI constants and parameter records that
 * the running code shares. The manifest is the short one a host scans to find the plug-in and its
 * UI; it points to the second, which describes parameters, ports and features. What is promised
 * there has to match the entry points and CLv2Plugin, because a host relies on it before loading
 * the binary.
 */
#include "formats/lv2/lv2_turtle.h"

#include "formats/lv2/lv2_uris.h"

#include <cstdio>
#include <sstream>

namespace vx::lv2 {

namespace {

// Turtle needs a prefix declared before its first use, so both texts open with this block.
constexpr const char* kPrefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                  "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                                  "@prefix patch: <http://lv2plug.in/ns/ext/patch#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
                                  "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                  "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Numbers in Turtle's decimal form whatever the locale.
std::string decimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// A quote or backslash inside the text would end or alter the string, so both are escaped. Other
// characters pass through, so the text must not contain a line break, which this short form of
// string does not allow.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string uri(const std::string& text) {
    return "<" + text + ">";
}

} // namespace

// The plug-in and the UI name the same binary, which the UI needs in order to reach the instance
// directly.
std::string manifestTurtle() {
    std::ostringstream out;
    out << kPrefixes;
    out << uri(kPluginUri) << "\n    a lv2:Plugin ;\n    lv2:binary <" << kBinary
        << "> ;\n    rdfs:seeAlso <vornix.ttl> .\n\n";
    out << uri(kUiUri) << "\n    a ui:X11UI ;\n    ui:binary <" << kBinary
        << "> ;\n    rdfs:seeAlso <vornix.ttl> .\n";
    return out.str();
}

std::string pluginTurtle(const std::vector<CLv2Parameter>& parameters) {
    std::ostringstream out;
    out << kPrefixes;
    for (const CLv2Parameter& p : parameters) {
        out << uri(propertyUri(p.symbol)) << "\n    a lv2:Parameter ;\n"
            << "    lv2:symbol " << quoted(p.symbol) << " ;\n"
            << "    rdfs:label " << quoted(p.name) << " ;\n"
            << "    rdfs:range atom:Float ;\n"
            << "    lv2:default " << decimal(double(p.defaultValue)) << " ;\n"
            << "    lv2:minimum 0.0 ;\n    lv2:maximum 1.0";
        // The statement is still open after lv2:maximum, so an optional part brings its own
        // leading semicolon. The full stop after them then fits whichever parts were written.
        if (p.toggled) out << " ;\n    lv2:portProperty lv2:toggled";
        // Below two steps there is nothing to choose from, and steps - 1 would divide by zero.
        // Five steps give the values 0, 0.25, 0.5, 0.75 and 1, labelled from 1 to 5.
        if (p.steps > 1) {
            out << " ;\n    lv2:portProperty lv2:enumeration ;\n    lv2:scalePoint";
            for (int n = 0; n < p.steps; ++n) {
                out << (n ? " ,\n        " : " ") << "[ rdfs:label "
                    << quoted(p.stepLabel + " " + std::to_string(n + 1)) << " ; rdf:value "
                    << decimal(double(float(n) / float(p.steps - 1))) << " ]";
            }
        }
        out << " .\n\n";
    }
    // urid:map is required because CLv2Plugin::create returns nullptr without it, and
    // state:interface is what extensionData answers to.
    out << uri(kPluginUri) << "\n    a lv2:Plugin, lv2:InstrumentPlugin, doap:Project ;\n"
        << "    doap:name \"Vornix\" ;\n"
        << "    doap:maintainer [ foaf:name \"Quillon\" ] ;\n"
        << "    lv2:minorVersion 0 ;\n    lv2:microVersion 1 ;\n"
        << "    lv2:requiredFeature urid:map ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    ui:ui " << uri(kUiUri) << " ;\n";
    // The same properties are listed twice: writable lets the host send a patch:Set to the control
    // port, readable tells it that values come back through notify.
    for (const char* access : {"patch:writable", "patch:readable"}) {
        out << "    " << access;
        for (std::size_t i = 0; i < parameters.size(); ++i)
            out << (i ? " ,\n        " : " ") << uri(propertyUri(parameters[i].symbol));
        out << " ;\n";
    }
    // These indexes must agree with the port constants that connectPort switches on. The notify
    // size leaves ample room: a reported value takes 72 bytes, so even 64 parameters need 4608
    // bytes plus the sequence header, and a full report fits in one block.
    out << "    lv2:port [\n"
           "        a lv2:InputPort, atom:AtomPort ;\n"
           "        atom:bufferType atom:Sequence ;\n"
           "        atom:supports midi:MidiEvent, time:Position, patch:Message ;\n"
           "        lv2:designation lv2:control ;\n"
           "        lv2:index 0 ;\n        lv2:symbol \"control\" ;\n        lv2:name \"Control\" ;\n"
           "        rsz:minimumSize 16384\n"
           "    ] , [\n"
           "        a lv2:OutputPort, atom:AtomPort ;\n"
           "        atom:bufferType atom:Sequence ;\n"
           "        atom:supports patch:Message ;\n"
           "        lv2:designation lv2:control ;\n"
           "        lv2:index 1 ;\n        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\" ;\n"
           "        rsz:minimumSize 16384\n"
           "    ] , [\n"
           "        a lv2:OutputPort, lv2:AudioPort ;\n"
           "        lv2:index 2 ;\n        lv2:symbol \"out_l\" ;\n        lv2:name \"Left\"\n"
           "    ] , [\n"
           "        a lv2:OutputPort, lv2:AudioPort ;\n"
           "        lv2:index 3 ;\n        lv2:symbol \"out_r\" ;\n        lv2:name \"Right\"\n"
           "    ] .\n\n";
    // Instance access is optional here, so a host without it may still open the UI. The idle
    // interface is named both as a feature and as extension data, the latter being what
    // uiExtensionData returns.
    out << uri(kUiUri) << "\n    a ui:X11UI ;\n"
        << "    ui:binary <" << kBinary << "> ;\n"
        << "    lv2:requiredFeature ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize, ui:idleInterface, <http://lv2plug.in/ns/ext/instance-access>, "
           "<http://lv2plug.in/ns/ext/options#options>, <http://lv2plug.in/ns/ext/urid#map> ;\n"
        << "    <http://lv2plug.in/ns/ext/options#supportedOption> ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
    return out.str();
}

} // namespace vx::lv2
