#pragma once

#include <cstdio>
#include <string>

// `vornix-host info PLUGIN`: identity, strings, parameters, canDo answers,
// output pins and program name, printed to out.
int runInfo(const std::string& pluginPath, std::FILE* out);
