#pragma once

#include <optional>
#include <string>
#include <vector>

// A private profile in the INI format: "[Section]" lines followed by
// "Key=Value" lines. Sections and keys match without regard to letter case;
// lines that are neither are kept as they are and otherwise ignored.
class CIniFile {
public:
    // Larger files are not settings files; they are read as empty.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // [ui] False (and empty) when the file is missing, unreadable or too large.
    bool load(const std::string& path);
    // [ui] Writes through a temporary file, so a failed write leaves the old
    // file whole. False on failure.
    bool save(const std::string& path) const;

    // [any] The file's text in and out.
    void parse(const std::string& text);
    std::string text() const;

    // [any]
    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    // [any] The integer at the start of the value (optional sign, decimal digits);
    // nothing when the key is missing or does not start with a number.
    std::optional<long long> getInteger(const std::string& section, const std::string& key) const;
    // [any] Replaces the key's value in place, or adds the key (and its section)
    // at the end.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // [any] Drops the key's line; nothing when it is missing.
    void remove(const std::string& section, const std::string& key);

private:
    struct Line {
        std::string text;
        std::string section; // lower-cased section the line belongs to
        std::string key;     // lower-cased key; empty for other lines
    };
    std::vector<Line> lines;
};
