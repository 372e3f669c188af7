/*
 * Checks the order in which ConfigDir picks its folder: CORVELLE_CONFIG_DIR first, with its
 * trailing slash dropped, then XDG_CONFIG_HOME plus Corvelle, then .config/Corvelle under home. In
 * each block, guards restore both variables when the block ends.
 */
#include "platform/config_dir.h"

#include <gtest/gtest.h>

#include <QDir>

using corvelle::platform::ConfigDir;

namespace {

// Sets or clears an environment variable for the lifetime of the guard.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    // The old value is saved before any change, and had_ separates an unset variable from one set
    // to empty when it is restored.
    old_ = qgetenv(name);
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~EnvGuard() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

TEST(ConfigDir, OwnFolderThenXdgThenHome) {
  {
    EnvGuard own("CORVELLE_CONFIG_DIR", "/tmp/own/");
    EnvGuard xdg("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(ConfigDir(), "/tmp/own");
  }
  {
    EnvGuard own("CORVELLE_CONFIG_DIR", nullptr);
    EnvGuard xdg("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(ConfigDir(), "/tmp/xdg/Corvelle");
  }
  {
    EnvGuard own("CORVELLE_CONFIG_DIR", nullptr);
    EnvGuard xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(ConfigDir(), QDir::homePath() + "/.config/Corvelle");
  }
}

}  // namespace
