#pragma once
// The document a tool window acts on, as the tool windows see it: the
// window's editor, its file type and the comment set of its option set.
#include "editing/find_ui/find_ui_support.h"

namespace corvelle {

namespace settings {
class RegData;
}
class TMDIChild;

// An empty target (no editor) for no document; the program's defaults while
// there are no settings.
DocumentTarget DocumentTargetOf(TMDIChild* child, const settings::RegData* settings);

}  // namespace corvelle
