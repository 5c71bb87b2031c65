// The HTML manual in docs/: the start page the plug-in's Help opens is
// there, and every link, picture and style sheet it refers to resolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build supplies VX_SOURCE_DIR, so the tests read the manual in the source tree whatever the
// working directory is.
const fs::path kDocs = fs::path(VX_SOURCE_DIR) / "docs";

// Binary mode keeps the bytes as they are stored. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isPage(const fs::path& p) {
    return p.extension() == ".htm" || p.extension() == ".html";
}

std::string relativeName(const fs::path& p) {
    return fs::relative(p, kDocs).generic_string();
}

// Turns "a%20b" into "a b". A percent sign without two hex digits after it is copied as it stands,
// so "100%" stays "100%".
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The casts matter: std::isxdigit is undefined for a negative char, which a byte above 127
        // can be.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The target is kept as written, still percent-encoded and with any "#name" attached; resolve
// takes it apart.
struct Reference {
    fs::path from;
    std::string target;
};

// Every href, src and CSS url() in the manual.
std::vector<Reference> references() {
    // Group 1 is the text between double quotes, so attributes in the pages have to be written
    // with them. In a style sheet's url() the quotes are optional.
    static const std::regex attribute(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    static const std::regex cssUrl(R"re(url\(\s*['"]?([^'")]+)['"]?\s*\))re", std::regex::icase);
    std::vector<Reference> refs;
    for (const auto& e : fs::recursive_directory_iterator(kDocs)) {
        if (!e.is_regular_file()) continue;
        const fs::path& p = e.path();
        bool css = p.extension() == ".css";
        if (!isPage(p) && !css) continue;
        std::string text = slurp(p);
        const std::regex& pattern = css ? cssUrl : attribute;
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            refs.push_back({p, (*it)[1].str()});
    }
    return refs;
}

// A scheme is a letter, further scheme characters and a colon, as in "mailto:". "images/a.png" has
// no colon and "#top" starts with no letter, so both count as internal.
bool isExternal(const std::string& target) {
    static const std::regex scheme(R"re(^[a-zA-Z][a-zA-Z0-9+.-]*:)re");
    return std::regex_search(target, scheme);
}

// The file a reference names (the referring file itself for "#name").
fs::path resolve(const Reference& r, std::string* fragment) {
    std::string target = r.target;
    std::size_t hash = target.find('#');
    if (fragment) *fragment = hash == std::string::npos ? "" : target.substr(hash + 1);
    // The target is cut at the '#' before decoding, so a "%23" in a file name is not mistaken for
    // the start of a fragment. Without a '#', substr takes the whole target.
    std::string file = percentDecoded(target.substr(0, hash));
    if (file.empty()) return r.from;
    // Folding "." and ".." away by text alone gives one file one path, which the reachability walk
    // needs to compare paths.
    return (r.from.parent_path() / file).lexically_normal();
}

bool hasAnchor(const fs::path& page, const std::string& name) {
    std::string text = slurp(page);
    return text.find("id=\"" + name + "\"") != std::string::npos ||
           text.find("name=\"" + name + "\"") != std::string::npos;
}

TEST(Manual, HasTheStartPageThePlugInOpens) {
    ASSERT_TRUE(fs::is_regular_file(kDocs / "vx_instructions.htm"));
    std::string start = slurp(kDocs / "vx_instructions.htm");
    EXPECT_NE(start.find("<title>"), std::string::npos);
    EXPECT_NE(start.find(".css\""), std::string::npos) << "the start page uses the style sheet";
    EXPECT_TRUE(fs::is_directory(kDocs / "images"));
}

TEST(Manual, EveryInternalLinkAndPictureResolves) {
    std::vector<Reference> refs = references();
    // Without any references the loop below would pass while checking nothing.
    ASSERT_FALSE(refs.empty());
    for (const Reference& r : refs) {
        if (isExternal(r.target)) continue;
        std::string where = relativeName(r.from) + " -> \"" + r.target + "\"";
        EXPECT_EQ(r.target.find('\\'), std::string::npos) << where << ": browsers want '/'";
        std::string fragment;
        fs::path target = resolve(r, &fragment);
        if (!fs::is_regular_file(target)) {
            ADD_FAILURE() << where << ": no such file";
            // The directory listing further down would throw if the target's folder did not exist.
            continue;
        }
        // The exact spelling, so the manual also works where names are case-sensitive.
        std::string rel = fs::relative(target, kDocs).generic_string();
        EXPECT_EQ(rel.rfind("..", 0), std::string::npos) << where << ": leaves the manual's folder";
        // A file system that ignores case would accept "Logo.png" for "logo.png". The listing
        // gives names as they are stored, so comparing with those finds the difference.
        bool exact = false;
        for (const auto& e : fs::directory_iterator(target.parent_path()))
            exact = exact || e.path().filename() == target.filename();
        EXPECT_TRUE(exact) << where;
        if (!fragment.empty()) {
            EXPECT_TRUE(isPage(target) && hasAnchor(target, fragment)) << where << ": no such anchor";
        }
    }
}

TEST(Manual, EveryPageAndPictureIsReachableFromTheStartPage) {
    std::map<fs::path, std::vector<fs::path>> links;
    for (const Reference& r : references()) {
        if (!isExternal(r.target)) links[r.from].push_back(resolve(r, nullptr));
    }
    std::set<fs::path> seen;
    std::vector<fs::path> todo{(kDocs / "vx_instructions.htm").lexically_normal()};
    while (!todo.empty()) {
        fs::path p = todo.back();
        todo.pop_back();
        // Pages link back to each other; skipping a path already seen is what ends the walk.
        if (!seen.insert(p).second) continue;
        for (const fs::path& next : links[p]) todo.push_back(next);
    }
    for (const auto& e : fs::recursive_directory_iterator(kDocs)) {
        if (!e.is_regular_file()) continue;
        // This covers every regular file in the folder, style sheets included, so a leftover file
        // fails the test too.
        EXPECT_TRUE(seen.count(e.path().lexically_normal())) << relativeName(e.path()) << " is not reachable";
    }
}

TEST(Manual, PagesAreCompleteHtml) {
    for (const auto& e : fs::recursive_directory_iterator(kDocs)) {
        if (!e.is_regular_file() || !isPage(e.path())) continue;
        std::string text = slurp(e.path());
        std::string name = relativeName(e.path());
        // With a start position of 0, rfind can match at the very beginning only, so nothing may
        // precede the doctype.
        EXPECT_EQ(text.rfind("<!DOCTYPE html>", 0), 0u) << name;
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << name;
        EXPECT_NE(text.find("</html>"), std::string::npos) << name;
        // Equal counts catch a tag left open. They also mean that a bare '<' or '>' in the text
        // has to be written as an entity.
        EXPECT_EQ(std::count(text.begin(), text.end(), '<'), std::count(text.begin(), text.end(), '>'))
            << name;
    }
}

} // namespace
