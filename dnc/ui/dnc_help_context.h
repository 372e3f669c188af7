#pragma once
// The help context of the DNC windows: F1 in any of them opens the DNC help
// (the main window's help handler reads the "HelpContext" property).
namespace corvelle::dnc {

inline constexpr char kHelpContextProperty[] = "HelpContext";
inline constexpr int kDncHelpContext = 1000;

}  // namespace corvelle::dnc
