/*
 * Finds the file to load for a VST 3 bundle by building one expected path and testing that it
 * exists; the folder is not searched. A plain file comes back as given, a folder is resolved
 * through its architecture folder and its own name, and anything else throws.
 */
#include "host/vst3_bundle.h"

#include "host/file_io.h"
#include "host/host_error.h"

#include <filesystem>

namespace vst3_bundle {

namespace {
namespace fs = std::filesystem;

// Paths are UTF-8 on every system; Windows keeps them as wide text.
fs::path toPath(const std::string& text) {
#ifdef _WIN32
    return fs::path(file_io::widen(text));
#else
    return fs::path(text);
#endif
}

std::string toText(const fs::path& path) {
#ifdef _WIN32
    return file_io::narrow(path.wstring());
#else
    return path.string();
#endif
}
} // namespace

const char* architecture() {
#if defined(_WIN32) && defined(_WIN64)
    return "x86_64-win";
#elif defined(_WIN32)
    return "x86-win";
#elif defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__i386__)
    return "i386-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#else
    return "unknown";
#endif
}

bool isVst3Path(const std::string& path) {
    // Trailing separators go first, so "Synth.vst3/" counts. The match is case-sensitive, and a
    // bare ".vst3" fails because more than five characters are needed.
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p.size() > 5 && p.compare(p.size() - 5, 5, ".vst3") == 0;
}

std::string binaryPath(const std::string& bundle) {
    // With an error code the file tests return false on a system error instead of throwing, so
    // failures end in the CHostErrors below.
    std::error_code ec;
    const fs::path root = toPath(bundle);
    if (fs::is_regular_file(root, ec)) return bundle;
    if (!fs::is_directory(root, ec)) throw CHostError("'" + bundle + "': no such VST 3 bundle");
    // A path that ends in a separator has an empty filename; the bundle's name is then its
    // parent's.
    fs::path stem = root.filename().empty() ? root.parent_path().filename() : root.filename();
    stem.replace_extension();
#ifdef _WIN32
    const char* suffix = ".vst3";
#else
    const char* suffix = ".so";
#endif
    // The suffix is appended as text so that dots in the name stay: "My.Synth.vst3" has the stem
    // "My.Synth" and on Linux gives "My.Synth.so".
    const fs::path binary = root / "Contents" / architecture() / toPath(toText(stem) + suffix);
    if (!fs::is_regular_file(binary, ec))
        throw CHostError("'" + bundle + "' holds no binary for " + architecture() + " (looked for '" +
                         toText(binary) + "')");
    return toText(binary);
}

} // namespace vst3_bundle
