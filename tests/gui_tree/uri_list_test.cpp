// The files of a text/uri-list as a drag from a file manager carries them:
// local file URIs only, escapes decoded, anything else refused whole.
#include "platform/gui/uri_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vx::gui::localFilesOf;
using Files = std::vector<std::string>;

// Scheme and host match in either case, and a line may end in CRLF, LF or nothing. Escapes decode
// byte by byte: %C3%A4 gives two bytes and %2B gives a plus sign, while an escaped slash simply
// becomes one more slash in the path.
TEST(UriList, LocalFileUrisGiveTheirDecodedPaths) {
    struct Case {
        const char* list;
        Files files;
    };
    const Case cases[] = {
        {"file:///home/me/beat.wav\r\n", {"/home/me/beat.wav"}},
        {"file:///home/me/beat.wav", {"/home/me/beat.wav"}},
        {"file://localhost/tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"FILE://LocalHost/tmp/a.wav\n", {"/tmp/a.wav"}},
        {"file://studio/tmp/a.wav\r\n", {"/tmp/a.wav"}}, // this machine's own name
        {"file://STUDIO/tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"file:/tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"file:///tmp/My%20Loops/b%C3%A4ss%2B1.WAV\r\n", {"/tmp/My Loops/b\xC3\xA4ss+1.WAV"}},
        {"file:///tmp/%2f%2F.wav", {"/tmp///.wav"}},
        {"# a comment\r\nfile:///a.wav\r\n\r\nfile:///b.wav\r\n", {"/a.wav", "/b.wav"}},
        {"", {}},
        {"\r\n# only a comment\r\n", {}},
    };
    for (const Case& c : cases) {
        const auto files = localFilesOf(c.list, "studio");
        // An empty list is a success without files, which differs from nullopt, the refusal. The
        // assert also keeps the next line from reading an empty optional.
        ASSERT_TRUE(files.has_value()) << c.list;
        EXPECT_EQ(*files, c.files) << c.list;
    }
}

// One bad entry discards the good ones too, as in the second case, where a.wav is local. An escape
// needs two hex digits, so %2., %zz and a final % fail. %00 is refused because a zero byte would
// end the path early in C calls.
TEST(UriList, AnythingButALocalFileRefusesTheWholeList) {
    const char* const refused[] = {
        "file://other-machine/tmp/a.wav",
        "file:///tmp/a.wav\r\nfile://other/tmp/b.wav",
        "http://example.org/a.wav",
        "smb://server/share/a.wav",
        "/tmp/a.wav", // a bare path is no URI
        "file:tmp/a.wav",
        "file://",
        "file://localhost",
        "file:///tmp/a%2.wav",
        "file:///tmp/a%zz.wav",
        "file:///tmp/a.wav%",
        "file:///tmp/a%00.wav",
        "file:///tmp/a.wav?x=1",
        "file:///tmp/a.wav#part",
    };
    for (const char* list : refused) EXPECT_EQ(localFilesOf(list, "studio"), std::nullopt) << list;
    // The same host was accepted above, where it equalled the name passed in.
    EXPECT_EQ(localFilesOf("file://studio/a.wav", ""), std::nullopt) << "no name of our own: only localhost";
}

} // namespace
