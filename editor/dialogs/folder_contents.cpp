/*
 * Lists a folder for a file dialog and does the path arithmetic around it. read() walks the
 * folder, filters file names through matches() and sorts the result; parentOf() and home() build
 * on normal(), so the paths they work with are absolute where possible and have no trailing
 * separator. Strings are UTF-8 on the outside and become filesystem paths only inside, through
 * toPath() and toText(). Failures come back as empty results.
 */
#include "editor/dialogs/folder_contents.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Going through u8string makes the library read the bytes as UTF-8 instead of the platform's
// narrow encoding.
fs::path toPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string toText(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool lessByName(const CFolderEntry& a, const CFolderEntry& b) {
    if (a.parent != b.parent) return a.parent;
    if (a.folder != b.folder) return a.folder;
    const std::string la = lower(a.name), lb = lower(b.name);
    // Names equal but for case fall back to the exact comparison, so "Kick.wav" and "kick.wav"
    // have a fixed order.
    return la != lb ? la < lb : a.name < b.name;
}

} // namespace

bool CFolderContents::matches(const std::string& fileName, const std::string& patterns) {
    if (patterns.empty()) return true;
    const std::string name = lower(fileName);
    std::size_t start = 0;
    while (start <= patterns.size()) {
        // The last pattern has no semicolon after it: find() gives npos, which min() turns into
        // the end of the string, and the next start then ends the loop.
        const std::size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string p = lower(patterns.substr(start, end - start));
        if (p == "*" || p == "*.*") return true;
        if (p.size() > 1 && p[0] == '*') {
            const std::string tail = p.substr(1);
            // For "*.wav" the tail is ".wav": "Kick.WAV" matches, while a name that is nothing but
            // the tail does not.
            if (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        } else if (!p.empty() && p == name) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::vector<CFolderEntry> CFolderContents::read(const std::string& folder, const std::string& patterns) {
    std::vector<CFolderEntry> out;
    std::error_code ec;
    fs::directory_iterator it(toPath(folder), fs::directory_options::skip_permission_denied, ec);
    if (ec) return out;
    if (!parentOf(folder).empty()) out.push_back({"..", true, true});
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& e = *it;
        const std::string name = toText(e.path().filename());
        // Names that begin with a dot are hidden ones (".git", ".DS_Store"),
        // which the system's file dialogs leave out too.
        if (name.empty() || name.front() == '.') continue;
        // A separate error code, so that an entry whose kind cannot be read does not end the
        // listing; it is then treated as a file.
        std::error_code kindError;
        if (e.is_directory(kindError)) {
            out.push_back({name, true, false});
        } else if (matches(name, patterns)) {
            out.push_back({name, false, false});
        }
    }
    // A failed increment ends the loop with ec set; the partial list is dropped, ".." included.
    if (ec) return {};
    std::sort(out.begin(), out.end(), lessByName);
    return out;
}

bool CFolderContents::isFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(toPath(path), ec);
}

std::string CFolderContents::join(const std::string& folder, const std::string& name) {
    return toText(toPath(folder) / toPath(name));
}

std::string CFolderContents::normal(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(toPath(path), ec);
    if (ec) p = toPath(path);
    // "/music/loops/../" becomes "/music/" here and "/music" below. With the separator left on,
    // parent_path() would give the same folder again.
    p = p.lexically_normal();
    std::string s = toText(p);
    // No separator at the end except at a root.
    while (s.size() > 1 && (s.back() == '/' || s.back() == '\\') && toPath(s).has_relative_path())
        s.pop_back();
    return s;
}

std::string CFolderContents::parentOf(const std::string& folder) {
    const fs::path p = toPath(normal(folder));
    if (!p.has_relative_path()) return {};
    return toText(p.parent_path());
}

std::string CFolderContents::home() {
#ifdef _WIN32
    const char* h = std::getenv("USERPROFILE");
#else
    const char* h = std::getenv("HOME");
#endif
    return h && *h ? normal(h) : std::string();
}

std::string CFolderContents::shown(const std::string& path) {
#ifdef _WIN32
    return path;
#else
    const std::string h = home();
    if (h.empty() || h == "/") return path;
    if (path == h) return "~";
    // The separator check keeps a longer sibling name out: with home "/home/u", "/home/u/loops"
    // becomes "~/loops" but "/home/u2" stays as it is.
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
#endif
}
