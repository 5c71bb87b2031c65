/*
 * Keeps the installer's wording in one place as compile-time constants.
 */
#pragma once

// The installer's own words, exactly as the user sees them.
namespace installer_texts {
inline constexpr const char* kTitle = "Installer";
inline constexpr const char* kCaption = "Vornix VSTi Installer";
// The logic finds this entry by its first five letters, "Click", and its replacement by "Other";
// rewording either means changing findBrowseEntry too.
inline constexpr const char* kBrowseEntry = "Click here to browse for a specific directory...";
inline constexpr const char* kOtherPrefix = "Other: ";
inline constexpr const char* kInitFailed = "Initializtaion Failed!";
inline constexpr const char* kInstallFailed =
    "Error encountered, Vornix VSTi has not been installed correctly.";
// Ends in a space because the folder is appended directly.
inline constexpr const char* kInstalledTo = "Vornix VSTi has been successfully installed to: ";
inline constexpr const char* kVst3Failed =
    "Error encountered, the VST 3 plug-in has not been installed correctly.";
inline constexpr const char* kVst3InstalledTo = "The VST 3 plug-in has been successfully installed to: ";
} // namespace installer_texts
