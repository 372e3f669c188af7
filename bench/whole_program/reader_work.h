#pragma once
// The G-code reader handing its records to a sink that counts them and keeps
// nothing: the reader's own cost, with the analysis' milling options.
#include <cstddef>
#include <string_view>

namespace corvelle::bench {

// The number of records the reader made of `text`.
std::size_t ReadThroughCountingSink(std::string_view text);

}  // namespace corvelle::bench
