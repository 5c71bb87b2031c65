#pragma once

#include "host/validation_checks.h"

#include <string>
#include <vector>

// Host-style checks of a VST 3 bundle, each on fresh instances of its audio
// module; run with runChecks.
struct CVst3Check {
    const char* name;
    CCheckResult (*run)(const std::string& bundle);
};

// [ui] The checks validate runs on a bundle, in order.
const std::vector<CVst3Check>& vst3Checks();
