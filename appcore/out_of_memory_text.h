#pragma once
// The program's words for an operation that memory ran out in (language
// text 73), said the same way by every window that writes into a document.

namespace corvelle {

inline constexpr int kOutOfMemoryTextNumber = 73;
inline constexpr char kOutOfMemoryText[] = "Insufficient memory to perform this operation";

}  // namespace corvelle
