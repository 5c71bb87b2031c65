/*
 * Converts UTF-8 path strings to std::filesystem paths and reduces each outcome to true or false,
 * catching standard exceptions here.
 */
#include "installer/disk_file_system.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::filesystem::path toPath(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

bool CDiskFileSystem::makeFolders(const std::string& path) {
    try {
        std::error_code ec;
        std::filesystem::path p = toPath(path);
        std::filesystem::create_directories(p, ec);
        // Asks what exists now, because create_directories also returns false for a folder that
        // was already there.
        return std::filesystem::is_directory(p, ec);
    } catch (const std::exception&) {
        // A name that cannot become a path on this system.
        return false;
    }
}

bool CDiskFileSystem::writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    try {
        std::ofstream out(toPath(path), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a write that fails only then still shows in fail().
        out.close();
        return !out.fail();
    } catch (const std::exception&) {
        return false;
    }
}
