#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::gui {

// The files a text/uri-list names (one URI a line, lines ended by CR LF or
// LF, '#' lines are comments): file URIs of this machine only, as
// file:///path, file:/path, file://localhost/path or file://HOST/path with
// HOST this machine's name (any letter case), their percent-escapes decoded.
// nullopt when any line is another URI, names another machine, or has a
// broken escape or an escaped 0; an empty list gives no files. [any]
std::optional<std::vector<std::string>> localFilesOf(std::string_view uriList, std::string_view thisHost);

} // namespace vx::gui
