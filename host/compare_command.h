#pragma once

#include <cstdio>
#include <string>

// Largest absolute sample difference between two WAV renders.
struct CCompareResult {
    bool sameShape = false; // same channel count and length
    std::string shapeNote;
    double maxDifference = 0.0;
    std::size_t atFrame = 0;
    int atChannel = 0;
    // Peak levels, so that a match of two silent files is seen as such.
    double peakA = 0.0;
    double peakB = 0.0;
};

// [any] Throws CHostError when a file cannot be read as WAV.
CCompareResult compareWavFiles(const std::string& a, const std::string& b);

// `vornix-host compare A.wav B.wav --tolerance X`: prints the maximum
// absolute difference; 0 when within the tolerance, 1 otherwise.
int runCompare(const std::string& a, const std::string& b, double tolerance, std::FILE* out);
