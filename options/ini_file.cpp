/*
 * Keeps a settings file in memory as its lines in order, each tagged with the section and key it
 * was parsed to, so that an edit touches one line and comments and unknown lines survive a save.
 * Loading goes through parse, which does the tagging; lookups and edits compare those lower-cased
 * tags, while values are read from the line's text. Edits stay in memory until save is called.
 */
#include "options/ini_file.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

} // namespace

bool CIniFile::load(const std::string& path) {
    lines.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text;
    // One byte more than the limit is asked for, so an oversized file shows itself by the count
    // read: 1048576 bytes pass, 1048577 fail.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), std::streamsize(text.size()));
    const auto n = std::size_t(in.gcount());
    if (n > kMaxFileBytes) return false;
    text.resize(n);
    parse(text);
    return true;
}

void CIniFile::parse(const std::string& text) {
    lines.clear();
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // Steps past the newline. A final newline therefore adds no empty line, and a last line
        // without one still counts.
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line{raw, section, {}};
        const std::string t = trim(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = lower(trim(t.substr(1, t.size() - 2)));
            line.section = section;
        } else if (!t.empty() && t.front() != ';') {
            const std::size_t eq = t.find('=');
            // The first '=' splits the line, and one at the start gives no key. Lines before the
            // first header belong to the empty section.
            if (eq != std::string::npos && eq > 0) line.key = lower(trim(t.substr(0, eq)));
        }
        lines.push_back(std::move(line));
    }
}

std::string CIniFile::text() const {
    std::string out;
    for (const auto& l : lines) {
        // Line ends were stripped in parse, so a file with bare newlines is written back with CR
        // LF.
        out += l.text;
        out += "\r\n";
    }
    return out;
}

bool CIniFile::save(const std::string& path) const {
    // Instances on the machine share the file and write it as loops load: a
    // temporary name of each writer's own keeps two writers from mixing.
    static std::atomic<unsigned> serial{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // The serial tells apart two saves in one process that read the same clock value.
    const std::string temporary =
        path + "." + std::to_string(stamp) + "-" + std::to_string(serial++) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const std::string t = text();
        out.write(t.data(), std::streamsize(t.size()));
        // Flushing brings a full disk or other write error to light here, before the old file is
        // touched.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    // POSIX rename() replaces the file in one step, so a reader never finds
    // it missing; the Windows one does not replace, so the old file goes first.
#ifdef _WIN32
    std::remove(path.c_str());
#endif
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> CIniFile::get(const std::string& section, const std::string& key) const {
    const std::string s = lower(section), k = lower(key);
    // The first of duplicate keys wins, as in set. The value keeps its letter case and any later
    // '=': "a = b=C" gives "b=C".
    for (const auto& l : lines) {
        if (l.key != k || l.section != s) continue;
        const std::string t = trim(l.text);
        return trim(t.substr(t.find('=') + 1));
    }
    return std::nullopt;
}

std::optional<long long> CIniFile::getInteger(const std::string& section, const std::string& key) const {
    const auto v = get(section, key);
    if (!v) return std::nullopt;
    const std::string& s = *v;
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long n = 0;
    std::size_t digits = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i, ++digits) {
        // Checked before each further digit, so n stays near 10^13 at most and cannot overflow;
        // longer numbers give nothing. Text after the digits is ignored: "-12px" gives -12.
        if (n > 1000000000000LL) return std::nullopt;
        n = n * 10 + (s[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    return negative ? -n : n;
}

void CIniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string s = lower(section), k = lower(key);
    std::size_t lastOfSection = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].section != s) continue;
        if (lines[i].key == k) {
            lines[i].text = key + "=" + value;
            return;
        }
        // Remembers the section's last non-blank line, its header included, so a new key goes
        // above the blank lines that separate it from the next section.
        if (!trim(lines[i].text).empty()) lastOfSection = i;
    }
    Line line{key + "=" + value, s, k};
    if (lastOfSection == std::string::npos) {
        lines.push_back(Line{"[" + section + "]", s, {}});
        lines.push_back(std::move(line));
    } else {
        lines.insert(lines.begin() + std::ptrdiff_t(lastOfSection + 1), std::move(line));
    }
}

void CIniFile::remove(const std::string& section, const std::string& key) {
    const std::string s = lower(section), k = lower(key);
    // Every duplicate goes; otherwise a later one would surface in the next get.
    std::erase_if(lines, [&](const Line& l) { return l.section == s && l.key == k; });
}
