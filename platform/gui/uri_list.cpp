/*
 * Splits a text/uri-list into lines and turns each file URI into a local path, giving up on the
 * whole list at the first line it cannot accept. Scheme, host and path shape are checked on the
 * still-escaped text, and percent escapes are decoded last, so an escaped character is not
 * mistaken for a separator.
 */
#include "platform/gui/uri_list.h"

#include <cctype>

namespace vx::gui {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::string> decoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be present: a trailing "%4" stops here, while "%41" passes and yields 4
        // * 16 + 1 = 65, the letter A.
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = hexValue(s[i + 1]);
        const int lo = hexValue(s[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// The path of one file URI of this machine.
std::optional<std::string> localPath(std::string_view uri, std::string_view thisHost) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() || !sameText(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !sameText(host, "localhost") && (thisHost.empty() || !sameText(host, thisHost)))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    // A query or fragment has no place in a file's name.
    if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    return decoded(rest);
}

} // namespace

std::optional<std::vector<std::string>> localFilesOf(std::string_view list, std::string_view thisHost) {
    std::vector<std::string> files;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        // Without a further newline end is npos, and substr then takes the rest, so an
        // unterminated last line still counts.
        std::string_view line = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        std::optional<std::string> path = localPath(line, thisHost);
        if (!path) return std::nullopt;
        files.push_back(std::move(*path));
    }
    return files;
}

} // namespace vx::gui
