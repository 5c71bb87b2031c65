#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CInstrument;

// One parameter as the bundle describes it: the property's symbol and name,
// its default, and whether the host should show it as a switch or a list.
struct CLv2Parameter {
    std::int32_t index = 0;
    std::string symbol;
    std::string name;
    float defaultValue = 0.0f;
    bool toggled = false;
    // Positions of a selector (0: a continuous control); position n is n / (steps - 1).
    int steps = 0;
    std::string stepLabel;
};

// [ui] Every parameter of the instrument, read from a live one so that the
// bundle can never say anything else than the code does.
std::vector<CLv2Parameter> lv2Parameters(CInstrument& instrument);

// [any] The symbol of each of the first count parameters, made of its name.
std::vector<std::string> lv2ParameterSymbols(std::int32_t count);

// A Turtle identifier made of a name: lower case, every other character an
// underscore, never starting with a digit.
std::string lv2Symbol(const std::string& name);
