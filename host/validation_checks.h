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
