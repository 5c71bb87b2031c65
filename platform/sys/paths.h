#pragma once

#include <optional>
#include <string>

namespace vx::sys {

// Windows paths take '\' and '/' as separators, drive letters and \\server\share
// roots and compare without regard to ASCII case; POSIX paths take '/' only.
enum class PathStyle { kWindows, kPosix };
#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::kWindows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::kPosix;
#endif

// Path from the folder of fromFile to toFile ("./x.wav", "../loops/x.wav"),
// both taken as files; nothing when no relative path exists (another drive
// or share, or either path not absolute).
std::optional<std::string> relativePath(const std::string& fromFile, const std::string& toFile,
                                        PathStyle style = kNativePathStyle);
// folder joined with a relative path, "." and ".." resolved; an absolute
// second path stands alone.
std::string combinePath(const std::string& folder, const std::string& path,
                        PathStyle style = kNativePathStyle);
// The folder part of a path, without the trailing separator (roots keep theirs).
std::string removeFileSpec(const std::string& path, PathStyle style = kNativePathStyle);
// The part after the last separator.
std::string fileNamePart(const std::string& path, PathStyle style = kNativePathStyle);
bool isAbsolutePath(const std::string& path, PathStyle style = kNativePathStyle);

} // namespace vx::sys
