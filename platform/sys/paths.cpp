/*
 * Works on the text of paths alone, without asking the file system. parse() splits a path into a
 * root and a list of cleaned parts; relativePath(), combinePath() and removeFileSpec() compare,
 * extend or shorten such lists, and join() and format() turn them back into text with the style's
 * own separator. fileNamePart() scans the raw text instead, so a final "." or ".." comes back
 * unchanged there.
 */
#include "platform/sys/paths.h"

#include <cstddef>
#include <vector>

namespace vx::sys {
namespace {

// A root alone does not make a Windows path absolute: "\" still depends on the current drive and
// "C:" on that drive's current folder, so both leave absolute false.
struct ParsedPath {
    std::string root; // "/", "C:\", "\\server\share", "\", "C:" or empty
    std::vector<std::string> parts;
    bool absolute = false;
};

bool isSeparator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

char separator(PathStyle style) {
    return style == PathStyle::kWindows ? '\\' : '/';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Changes ASCII letters only. The bytes of other UTF-8 characters pass through, so names that
// differ in the case of an accented letter count as different.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(const std::string& a, const std::string& b, PathStyle style) {
    if (style == PathStyle::kPosix) return a == b;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Reads one component starting at i; i ends on the separator or the end.
std::string component(const std::string& p, std::size_t& i, PathStyle style) {
    const std::size_t start = i;
    while (i < p.size() && !isSeparator(p[i], style)) ++i;
    return p.substr(start, i - start);
}

ParsedPath parse(const std::string& p, PathStyle style) {
    ParsedPath out;
    std::size_t i = 0;
    if (style == PathStyle::kPosix) {
        if (!p.empty() && p[0] == '/') {
            out.root = "/";
            out.absolute = true;
            i = 1;
        }
    } else if (p.size() >= 2 && isSeparator(p[0], style) && isSeparator(p[1], style)) {
        // Server and share both go into the root, so ".." cannot climb out of the share:
        // \\srv\snd\..\a.wav gives the root \\srv\snd and the part a.wav. With the share missing,
        // the path is not absolute.
        i = 2;
        const std::string server = component(p, i, style);
        if (i < p.size()) ++i;
        const std::string share = component(p, i, style);
        out.root = "\\\\" + server + "\\" + share;
        out.absolute = !server.empty() && !share.empty();
    } else if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') {
        if (p.size() >= 3 && isSeparator(p[2], style)) {
            out.root = p.substr(0, 2) + "\\";
            out.absolute = true;
            i = 3;
        } else {
            out.root = p.substr(0, 2);
            i = 2;
        }
    } else if (!p.empty() && isSeparator(p[0], style)) {
        out.root = "\\";
        i = 1;
    }
    while (i < p.size()) {
        if (isSeparator(p[i], style)) {
            ++i;
            continue;
        }
        const std::string part = component(p, i, style);
        if (part == ".") continue;
        if (part == "..") {
            // ".." takes back the part before it. Without a root, those left over are kept at the
            // front: "a/../../b" pushes a, drops it, keeps one ".." and ends as "../b".
            if (!out.parts.empty() && out.parts.back() != "..")
                out.parts.pop_back();
            else if (out.root.empty())
                out.parts.push_back(part);
            // Above a root there is nothing: stay at the root.
            continue;
        }
        out.parts.push_back(part);
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::size_t from, PathStyle style) {
    std::string out;
    for (std::size_t k = from; k < parts.size(); ++k) {
        if (!out.empty()) out += separator(style);
        out += parts[k];
    }
    return out;
}

std::string format(const ParsedPath& p, PathStyle style) {
    const std::string rest = join(p.parts, 0, style);
    if (p.root.empty()) return rest;
    const char last = p.root.back();
    // A root that ends in a separator needs no second one, and "C:" must not get one: that would
    // turn the drive-relative C:a.wav into C:\a.wav.
    if (rest.empty() || isSeparator(last, style) || (last == ':' && p.root.size() == 2)) return p.root + rest;
    return p.root + separator(style) + rest;
}

} // namespace

bool isAbsolutePath(const std::string& path, PathStyle style) {
    return parse(path, style).absolute;
}

std::optional<std::string> relativePath(const std::string& fromFile, const std::string& toFile,
                                        PathStyle style) {
    const ParsedPath from = parse(fromFile, style);
    const ParsedPath to = parse(toFile, style);
    // Both paths need the same root, since no number of ".." steps leads from one drive or share
    // to another.
    if (!from.absolute || !to.absolute || !sameName(from.root, to.root, style)) return std::nullopt;
    // The last part of fromFile is the file's own name, so only the parts before it are folders to
    // climb out of.
    const std::size_t folderParts = from.parts.empty() ? 0 : from.parts.size() - 1;
    std::size_t common = 0;
    // From /p/songs/a.txt to /p/loops/x.wav there are 2 folder parts and 1 in common, so ups is 1
    // and the result is "../loops/x.wav". In the same folder ups is 0 and the result starts with
    // ".".
    while (common < folderParts && common < to.parts.size() &&
           sameName(from.parts[common], to.parts[common], style))
        ++common;
    std::string out;
    const std::size_t ups = folderParts - common;
    if (ups == 0) {
        out = ".";
    } else {
        for (std::size_t k = 0; k < ups; ++k) {
            if (k) out += separator(style);
            out += "..";
        }
    }
    const std::string rest = join(to.parts, common, style);
    if (!rest.empty()) out += separator(style) + rest;
    return out;
}

std::string combinePath(const std::string& folder, const std::string& path, PathStyle style) {
    const ParsedPath second = parse(path, style);
    // A second path with any kind of root replaces the folder, even "\a.wav" or "C:a.wav", which
    // are not absolute. An empty folder adds no separator, as that would make a relative path
    // start at the root.
    const std::string joined =
        second.root.empty() && !folder.empty() ? folder + separator(style) + path : path;
    const std::string out = format(parse(joined, style), style);
    // Parts can cancel out completely, as with "a" and ".."; "." then names the folder, where an
    // empty text would name nothing.
    return out.empty() ? std::string(".") : out;
}

std::string removeFileSpec(const std::string& path, PathStyle style) {
    ParsedPath p = parse(path, style);
    // A trailing separator is already gone after parse(), so "/a/b/" gives "/a" just as "/a/b"
    // does. A bare root has no parts and stays as it is.
    if (!p.parts.empty()) p.parts.pop_back();
    return format(p, style);
}

std::string fileNamePart(const std::string& path, PathStyle style) {
    std::size_t i = path.size();
    while (i > 0 && !isSeparator(path[i - 1], style)) {
        // The colon of a drive letter ends the scan too, so "C:x.wav" gives "x.wav"; a colon
        // further along does not split the name.
        if (style == PathStyle::kWindows && path[i - 1] == ':' && i == 2) break;
        --i;
    }
    return path.substr(i);
}

} // namespace vx::sys
