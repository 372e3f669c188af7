#pragma once
// The message service of the tests: it records every box the program shows
// and answers with the buttons a test scripts. In the platform's namespace
// beside the service it stands in for, so that a test names it as before.
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/message_service.h"

namespace corvelle::platform {

// Records every request and returns scripted answers in order; with no
// answer left it returns the request's default button.
class RecordingMessageService : public MessageService {
 public:
  MessageButton Show(const MessageRequest& request) override {
    shown_.push_back(request);
    if (answers_.empty()) return DefaultAnswer(request);
    const MessageButton answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void ScriptAnswer(MessageButton answer) { answers_.push_back(answer); }
  const std::vector<MessageRequest>& Shown() const { return shown_; }
  // The texts of the boxes shown, in order.
  QStringList Texts() const {
    QStringList texts;
    for (const MessageRequest& shown : shown_) texts << shown.text;
    return texts;
  }
  void Clear() {
    shown_.clear();
    answers_.clear();
  }

 private:
  std::vector<MessageRequest> shown_;
  std::deque<MessageButton> answers_;
};

// Installs a service for the lifetime of the guard.
class ScopedMessageService {
 public:
  explicit ScopedMessageService(MessageService* service) : previous_(SetMessageService(service)) {}
  ~ScopedMessageService() { SetMessageService(previous_); }
  ScopedMessageService(const ScopedMessageService&) = delete;
  ScopedMessageService& operator=(const ScopedMessageService&) = delete;

 private:
  MessageService* previous_;
};

}  // namespace corvelle::platform
