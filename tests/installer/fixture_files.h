/*
 * Loads the archives of the installer tests and rebuilds in code the contents expected from them,
 * so unpacked files can be compared byte for byte.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A missing fixture gives an empty vector, not an error.
inline std::vector<std::uint8_t> readFixture(const std::string& name) {
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/installer/fixtures/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The contents make_fixtures.sh puts in its tree.
inline std::string fixtureReadme() {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "Vornix test line\n";
    return s;
}

inline std::string fixtureData() {
    std::string s;
    // 1024 bytes holding every byte value four times, so text-mode translation or a stop at a zero
    // byte would show.
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i) s += char(i);
    return s;
}
