#pragma once

#include "formats/lv2/lv2_parameters.h"

#include <string>
#include <vector>

// The bundle's Turtle, written from the instrument's own tables.
namespace vx::lv2 {

std::string manifestTurtle();
std::string pluginTurtle(const std::vector<CLv2Parameter>& parameters);

} // namespace vx::lv2
