/*
 * Runs the host's validation checks on FakePlugin, first without a fault and then with one fault
 * at a time, and searches the printed report. Faults are set in the fake's static configuration
 * before the run, because runValidation receives just the entry function. The last test calls
 * outputProblem directly on small buffers.
 */
#include "host/validation_checks.h"
#include "tests/host/fake_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The report is written to a temporary file and read back through the same stream, which needs the
// rewind in between. The file vanishes when it is closed.
std::string runChecks(int& failures) {
    std::FILE* out = std::tmpfile();
    failures = runValidation(&FakePlugin::entry, validationChecks(), out);
    std::rewind(out);
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, out)) text += line;
    std::fclose(out);
    return text;
}

TEST(Validation, AWellBehavedPluginPassesEveryCheck) {
    FakePlugin::reset();
    // Starts at -1 so that a count left unset cannot pass for success.
    int failures = -1;
    const std::string report = runChecks(failures);
    EXPECT_EQ(failures, 0) << report;
    // Checks of one particular instrument skip every other plug-in.
    std::size_t skipped = 0;
    for (std::size_t at = report.find("SKIP "); at != std::string::npos; at = report.find("SKIP ", at + 1))
        ++skipped;
    // Skipped checks count as neither passed nor failed: with 20 checks and 3 skipped the line
    // would read 17 passed, 0 failed.
    const std::string summary = std::to_string(validationChecks().size() - skipped) + " passed, 0 failed\n";
    EXPECT_NE(report.find(summary), std::string::npos) << report;
    EXPECT_NE(report.find("PASS open and close 100 times\n"), std::string::npos) << report;
}

// The lambdas capture nothing, so they convert to the plain function pointer. The failingCheck
// text is matched as a part of the report.
struct FaultCase {
    const char* fault;
    void (*introduce)(FakePluginConfig&);
    const char* failingCheck;
};

const FaultCase kFaults[] = {
    {"NaN in the output", [](FakePluginConfig& c) { c.nanAtFrame100 = true; },
     "FAIL sample rates and block sizes: NaN"},
    {"denormal output", [](FakePluginConfig& c) { c.denormalOutput = true; },
     "FAIL parameter sweep: denormal"},
    {"bypass leaves the buffer", [](FakePluginConfig& c) { c.bypassLeavesGarbage = true; },
     "FAIL bypass gives exact silence"},
    {"process replaces", [](FakePluginConfig& c) { c.processReplaces = true; }, "FAIL process accumulates"},
    {"state is forgotten", [](FakePluginConfig& c) { c.forgetsState = true; },
     "FAIL state round trip (bank)"},
};

TEST(Validation, EachPluginFaultFailsItsCheckAndTheRun) {
    for (const FaultCase& f : kFaults) {
        FakePlugin::reset();
        f.introduce(FakePlugin::config);
        int failures = 0;
        const std::string report = runChecks(failures);
        // One fault may upset several checks, so the exact count is left open; the summary line
        // just has to agree with it.
        EXPECT_GT(failures, 0) << f.fault;
        EXPECT_NE(report.find(f.failingCheck), std::string::npos) << f.fault << "\n" << report;
        EXPECT_NE(report.find(std::to_string(failures) + " failed\n"), std::string::npos) << report;
    }
    // Leaves no fault switched on for tests that run later in the same process.
    FakePlugin::reset();
}

TEST(Validation, OutputProblemNamesNaNInfinityAndDenormals) {
    // 1e-30 is tiny but still a normal float; denormals begin below about 1.18e-38, where 1e-40
    // lies.
    const float clean[] = {0.0f, 1.0f, -1.0f, 1e-30f};
    const float* list[] = {clean};
    EXPECT_EQ(outputProblem(list, 1, 4), "");
    const float values[] = {NAN, INFINITY, 1e-40f};
    const char* names[] = {"NaN", "infinity", "denormal"};
    for (int i = 0; i < 3; ++i) {
        // The bad value sits in the second frame, so a scan that stops after the first would miss
        // it.
        float buffer[] = {0.0f, values[i]};
        const float* one[] = {buffer};
        // Searching backwards from position 0 can match just at the start, so the text must begin
        // with the name and may go on with details.
        EXPECT_EQ(outputProblem(one, 1, 2).rfind(names[i], 0), 0u) << names[i];
    }
}

} // namespace
