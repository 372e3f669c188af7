#pragma once

#include <QString>

namespace corvelle::platform {

// The folder that holds the user's configuration (registry.reg, ini files):
// $CORVELLE_CONFIG_DIR when set, else $XDG_CONFIG_HOME/Corvelle, else
// ~/.config/Corvelle. The folder is not created here.
QString ConfigDir();

// ConfigDir(), created when missing. Returns an empty string when the folder
// cannot be created.
QString EnsureConfigDir();

}  // namespace corvelle::platform
