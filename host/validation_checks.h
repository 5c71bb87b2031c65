#pragma once

#include "formats/vst2/abi.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Host-style checks of a plug-in library. Each check is one named entry in
// a table; a new check is one more function and one more row.
struct CCheckResult {
    enum Status { kPass, kFail, kSkip };
    Status status = kPass;
    std::string reason;

    static CCheckResult pass() { return {}; }
    static CCheckResult fail(std::string why) { return {kFail, std::move(why)}; }
    static CCheckResult skip(std::string why) { return {kSkip, std::move(why)}; }
};

struct CValidationCheck {
    const char* name;
    CCheckResult (*run)(vst2::EntryProc entry);
};

// [ui] The checks validate runs, in order.
const std::vector<CValidationCheck>& validationChecks();

// [any] The first problem in rendered output: a NaN, an infinity or a
// denormal; empty when the output is clean.
std::string outputProblem(const float* const* channels, int channelCount, std::size_t frames);

// [ui] Runs the checks, printing "PASS name" / "FAIL name: reason" lines and
// the summary; answers the number of failures.
int runValidation(vst2::EntryProc entry, const std::vector<CValidationCheck>& checks, std::FILE* out);

// [ui] The same for checks of any kind, each run with subject.
template <class Check, class Subject>
int runChecks(const std::vector<Check>& checks, const Subject& subject, std::FILE* out) {
    int passed = 0;
    int failed = 0;
    for (const Check& check : checks) {
        CCheckResult result;
        try {
            result = check.run(subject);
        } catch (const std::exception& e) {
            result = CCheckResult::fail(e.what());
        }
        switch (result.status) {
        case CCheckResult::kPass:
            ++passed;
            std::fprintf(out, "PASS %s\n", check.name);
            break;
        case CCheckResult::kFail:
            ++failed;
            std::fprintf(out, "FAIL %s: %s\n", check.name, result.reason.c_str());
            break;
        case CCheckResult::kSkip:
            std::fprintf(out, "SKIP %s: %s\n", check.name, result.reason.c_str());
            break;
        }
        std::fflush(out);
    }
    std::fprintf(out, "%d passed, %d failed\n", passed, failed);
    return failed;
}
