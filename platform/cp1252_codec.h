#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace corvelle::platform {

// The one converter between the program's 8-bit Windows-1252 text and QString.
// Every byte maps to one character and back: the five bytes that code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same value, so any byte sequence survives a round trip.
QString DecodeCp1252(std::string_view bytes);

// Characters outside the code page become `replacement`.
std::string EncodeCp1252(const QString& text, char replacement = '?');

}  // namespace corvelle::platform
