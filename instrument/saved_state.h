#pragma once

#include "base/record_io.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CEngine;

// The instrument's whole state as one byte block: the bank form (engine
// header, slot-bank section, pattern section) and the program form (the
// current edit state only). Reading checks the whole blob before it changes
// anything, so a blob that does not fit leaves the instance as it was.
class CSavedState {
public:
    static constexpr const char* kSizeErrorText = "Data size error!";

    explicit CSavedState(CEngine& e) : engine(e) {}

    // [ui] The blob of the current state; a part that writes another amount
    // than its size says is reported with kSizeErrorText.
    std::vector<std::uint8_t> save(bool programOnly);
    // [ui] False, with nothing changed, when the blob does not fit the layout.
    bool restore(const std::uint8_t* data, std::size_t size, bool programOnly);
    // [ui] Walks the blob without changing anything.
    bool fits(const std::uint8_t* data, std::size_t size, bool programOnly);

private:
    bool check(const std::uint8_t* data, std::size_t size, bool programOnly);
    bool checkBankSection(CRecordReader& in);
    CEngine& engine;
};
