#pragma once
// The NC engines' view of one document: its file type, comment-start set, NUL
// stand-in and change words, taken from the settings of that document (its
// option set), never from whichever window happens to be active.
#include "ncmodel/nc_context.h"

namespace corvelle {

namespace settings {
class RegData;
}
class TMDIChild;

NcContext DocumentNcContext(const TMDIChild& document, const settings::RegData& settings);

}  // namespace corvelle
