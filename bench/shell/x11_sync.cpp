// Kept apart from the Qt sources: Xlib's macros (None, Bool, Status) clash
// with their names.
#include <X11/Xlib.h>

namespace corvelle::bench {

void SyncX11Display(void* display) {
  if (display) XSync(static_cast<Display*>(display), False);
}

}  // namespace corvelle::bench
