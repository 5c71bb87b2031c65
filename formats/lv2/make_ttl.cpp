// Writes the bundle's manifest.ttl and vornix.ttl from a live instance of
// the instrument, so ports and parameters always say what the code does.
#include "formats/lv2/lv2_parameters.h"
#include "formats/lv2/lv2_turtle.h"
#include "instrument/instrument.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "make_lv2_ttl: cannot write %s\n", path.c_str());
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_lv2_ttl BUNDLE_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    CInstrument instrument(nullptr, 48000.0, 512);
    const bool ok = write(folder + "/manifest.ttl", vx::lv2::manifestTurtle()) &&
                    write(folder + "/vornix.ttl", vx::lv2::pluginTurtle(lv2Parameters(instrument)));
    return ok ? 0 : 1;
}
