#pragma once

#include <stdexcept>
#include <string>

// A failure the host reports to its user as one line; main turns it into
// the exit status.
class CHostError : public std::runtime_error {
public:
    explicit CHostError(const std::string& message) : std::runtime_error(message) {}
};

// Bad command-line input: reported together with the usage text.
class CUsageError : public CHostError {
public:
    explicit CUsageError(const std::string& message) : CHostError(message) {}
};
