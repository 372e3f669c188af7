#pragma once
// A settings record over a registry store in a temporary folder, with one
// 1920 x 1080 monitor and the reset question answered by a script.
#include <QTemporaryDir>
#include <string>

#include "platform/registry_store.h"
#include "shell/settings/reg_data.h"
#include "tests/support/recording_message_service.h"

namespace corvelle::settings::testing {

inline const std::string kKey = "\\Software\\Corvelle9";

struct StoreFixture {
  QTemporaryDir dir;
  platform::RecordingMessageService messages;
  platform::ScopedMessageService scoped{&messages};

  QString StorePath() const { return dir.path() + "/registry.reg"; }

  platform::RegistryStore Store() const {
    platform::RegistryStore store(StorePath());
    store.Load();
    return store;
  }
  void Write(const platform::RegistryStore& store) const {
    platform::RegistryStore copy = store;
    copy.SetFilePath(StorePath());
    copy.Save();
  }
  // A fresh record over the store, loaded.
  std::unique_ptr<RegData> Load() {
    auto data = std::make_unique<RegData>();
    data->SetStoreFile(StorePath());
    data->SetScreens({{0, 0, 1920, 1080}});
    data->LoadFromRegistry();
    return data;
  }
};

}  // namespace corvelle::settings::testing
