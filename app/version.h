// The program's name and version as the banner shows them.
#pragma once

namespace kav::app {

inline constexpr const char* kProgramName = "KAV";
inline constexpr const char* kVersion = "1.05";
inline constexpr const char* kBannerLine = "Expert System Shell for Multi-Attribute Decision Making";
// The knowledge-base file signature: "KKB" and Ctrl-Z.
inline constexpr char kSignature[4] = {'K', 'K', 'B', 26};

}  // namespace kav::app
