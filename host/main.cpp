// vornix-host: a headless VST 2 host that reaches a plug-in only through the
// entry point of its library.
#include "host/command_line.h"
#include "host/compare_command.h"
#include "host/edit_command.h"
#include "host/file_io.h"
#include "host/host_error.h"
#include "host/info_command.h"
#include "host/picture_compare.h"
#include "host/plugin.h"
#include "host/plugin_library.h"
#include "host/render_command.h"
#include "host/screenshot_command.h"
#include "host/validation_checks.h"
#include "host/vst3_checks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>
#endif

namespace {

std::vector<std::string> arguments(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    // The wide command line keeps paths outside the ANSI code page intact.
    (void)argv;
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.push_back(file_io::narrow(wide[i]));
        LocalFree(wide);
        return args;
    }
#endif
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

int run(const CCommandLine& c) {
    if (c.command == CCommandLine::kHelp) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (c.command == CCommandLine::kCompare) {
        if (isPicturePath(c.compareA) && isPicturePath(c.compareB))
            return runComparePictures(c.compareA, c.compareB, c.tolerance, stdout);
        return runCompare(c.compareA, c.compareB, c.tolerance, stdout);
    }
    // The plug-in shows its message boxes as text when it runs without a user.
    file_io::setEnvironment("VORNIX_HEADLESS", "1");
    // Renders and checks start from the instrument's defaults, never from
    // the options its user stored on this machine.
    if (!std::getenv("VORNIX_SETTINGS_FILE"))
        file_io::setEnvironment(
            "VORNIX_SETTINGS_FILE",
            (std::filesystem::temp_directory_path() / "vornix-host-defaults.INI").string().c_str());
    switch (c.command) {
    case CCommandLine::kInfo:
        return runInfo(c.plugin, stdout);
    case CCommandLine::kRender:
        return runRender(c);
    case CCommandLine::kScreenshot:
        return runScreenshot(c);
    case CCommandLine::kEdit:
        return runEdit(c);
    case CCommandLine::kValidate: {
        if (isVst3Path(c.plugin)) return runChecks(vst3Checks(), c.plugin, stdout) == 0 ? 0 : 1;
        CPluginLibrary library(c.plugin);
        return runValidation(library.entry(), validationChecks(), stdout) == 0 ? 0 : 1;
    }
    default:
        return 2;
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(CCommandLine::parse(arguments(argc, argv)));
    } catch (const CUsageError& e) {
        std::fprintf(stderr, "vornix-host: %s\n%s", e.what(), usageText());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vornix-host: %s\n", e.what());
        return 1;
    }
}
