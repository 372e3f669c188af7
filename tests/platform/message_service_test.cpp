/*
 * Checks the message-box service two ways. A RecordingMessageService installed through
 * ScopedMessageService takes what ShowMessage sends, logs each request and answers from a script.
 * The Qt service shows a real modal QMessageBox, and a timer reads it and clicks one of its
 * buttons. The scope must outlive every call it is meant to catch, since once it ends Messages()
 * no longer returns the recorder.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "tests/support/recording_message_service.h"

using namespace corvelle::platform;

class MessageServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void recordingServiceRecordsAndAnswersInOrder();
  void recordingServiceFallsBackToTheDefault();
  void qtServiceShowsTheRequestAndReturnsTheChoice();
};

void MessageServiceTest::recordingServiceRecordsAndAnswersInOrder() {
  RecordingMessageService recorder;
  ScopedMessageService scope(&recorder);
  // Scripted answers are used up in the order given: the first ShowMessage gets kNo, the second
  // kCancel, whatever each request's default is.
  recorder.ScriptAnswer(kNo);
  recorder.ScriptAnswer(kCancel);
  QCOMPARE(ShowMessage("Ambrith Corvelle", "Save changes?", MessageIcon::Question,
                       kYes | kNo | kCancel, kYes),
           kNo);
  QCOMPARE(ShowMessage("Cap", "Second", MessageIcon::Warning, kOk | kCancel), kCancel);
  QCOMPARE(recorder.Shown().size(), size_t(2));
  const MessageRequest& first = recorder.Shown()[0];
  QCOMPARE(first.caption, QString("Ambrith Corvelle"));
  QCOMPARE(first.text, QString("Save changes?"));
  QCOMPARE(first.icon, MessageIcon::Question);
  QCOMPARE(first.buttons, kYes | kNo | kCancel);
  QCOMPARE(first.defaultButton, kYes);
  QCOMPARE(recorder.Shown()[1].icon, MessageIcon::Warning);
}

void MessageServiceTest::recordingServiceFallsBackToTheDefault() {
  RecordingMessageService recorder;
  {
    ScopedMessageService scope(&recorder);
    // With nothing scripted, the answer is the request's default button, here kNo.
    QCOMPARE(ShowMessage("", "x", MessageIcon::Error, kYes | kNo, kNo), kNo);
    // A default outside the set: the first button offered.
    QCOMPARE(ShowMessage("", "y", MessageIcon::Error, kRetry | kCancel, kOk), kCancel);
  }
  QCOMPARE(recorder.Shown().size(), size_t(2));
  // Outside the scope the recorder no longer sees messages.
  RecordingMessageService other;
  QVERIFY(&Messages() != &recorder);
}

void MessageServiceTest::qtServiceShowsTheRequestAndReturnsTheChoice() {
  QtMessageService service;
  QString seenCaption, seenText;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  // The timer is armed before Show because Show blocks in the box's modal loop. The timer then
  // fires inside that loop about 50 ms later, reads what the box shows and clicks Yes, which ends
  // the loop and lets Show return.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    seenCaption = box->windowTitle();
    seenText = box->text();
    seenIcon = box->icon();
    QVERIFY(box->defaultButton() == box->button(QMessageBox::No));
    box->button(QMessageBox::Yes)->click();
  });
  const MessageButton answer = service.Show(
      MessageRequest{"Ambrith Corvelle", "Overwrite?", MessageIcon::Warning, kYes | kNo, kNo});
  QCOMPARE(answer, kYes);
  QCOMPARE(seenCaption, QString("Ambrith Corvelle"));
  QCOMPARE(seenText, QString("Overwrite?"));
  QCOMPARE(seenIcon, QMessageBox::Warning);
}

QTEST_MAIN(MessageServiceTest)
#include "message_service_test.moc"
