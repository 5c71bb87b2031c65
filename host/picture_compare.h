#pragma once

#include <cstdio>
#include <string>

// `vornix-host compare A.png B.png --tolerance X`: pictures match when they
// have the same size and no colour channel of any pixel differs by more
// than X of full scale (0.01 is about 2.5 levels of 255). Prints the
// largest difference, how many pixels differ at all and the first pixel
// beyond the tolerance; 0 when they match, 1 otherwise.
int runComparePictures(const std::string& a, const std::string& b, double tolerance, std::FILE* out);

// [any] Whether a path names a PNG file by its extension.
bool isPicturePath(const std::string& path);
