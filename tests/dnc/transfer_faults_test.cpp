// What a DNC transfer must never do, over a simulated line on a fake clock:
// store a receive that was cut or lost characters as complete, lose a whole
// program to a line that drops after its end, end a receive at a tape's
// leading "%", take EIA's "3" for XOFF, let the machine's chatter spoil a
// good send, close the port before XModem's cancel has left, or take many
// minutes to report an XModem peer that went quiet.
#include <QFile>
#include <new>

#include "dnc/eia_table.h"
#include "simulated_transfer_fixture.h"

namespace {

constexpr char kEndOfDataReceived[] = "End-of-data received from machine tool - Closing Files";
constexpr char kEndOfDataStored[] = "End-of-data received - File stored in editor";
constexpr char kProbableEnd[] =
    "Sender has stopped transmitting - Probable end of data - Press Stop to store file";
constexpr char kLineDroppedPending[] =
    "Receive stopped The serial line was disconnected - Press Stop to store file";
constexpr char kCharactersLost[] =
    "Receive stopped - characters were lost on the line - Press Stop to store file";
constexpr char kFileCopied[] = "File copied to editor";
constexpr char kAutoSaveName[] = "/work/out/prog.nc";
constexpr char kClickStop[] = "Click Stop to cancel transfer";
constexpr char kNoEndMarkWarning[] =
    "No end-of-data mark came from the machine: check that the received program is complete";

TEST_F(ReceiveTransferTest, LeadingPercentOpensTheTapeAndOnlyTheLastEndsIt) {
  M().SetTrigger(kTrigReceiveStop, "%");
  ArmAsciiReceive();
  link_.PeerSend("%\r\nO1234\r\n");
  fake_.Advance(3 * kMs);  // shorter than the end-of-file silence
  EXPECT_FALSE(transfer_.EndOfDataSeen);
  EXPECT_NE(Status(), kEndOfDataReceived);
  EXPECT_EQ(Peer(), "\x12");  // no "%" echoed at the start

  link_.PeerSend("N10 G0 X1\r\n%\r\n");
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  EXPECT_EQ(Status(), kEndOfDataStored);
  EXPECT_EQ(Peer(), "\x12%");  // echoed once, at the end
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "%\r\nO1234\r\nN10 G0 X1\r\n%\r\n");
}

TEST_F(ReceiveTransferTest, AutoSaveStoresOnlyAReceiveThatReachedItsEndOfData) {
  const struct {
    const char* data;
    bool complete;
  } cases[] = {{"%\r\nN10 G0 X1\r\nN20 G1 X31.500 Z-", false},
               {"%\r\nN10 G0 X1\r\nN20 G1 X31.500 Z-2.\r\n%", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    documents_.clear();
    autoSaveNames_.clear();
    M().SetTrigger(kTrigReceiveStop, "%");
    transfer_.AutoSaveName = kAutoSaveName;
    int autoSaveCloses = 0;
    const auto counter = QObject::connect(&controller_, &DncTransferController::AutoSaveClose,
                                          [&] { ++autoSaveCloses; });
    ArmAsciiReceive();
    link_.PeerSend(c.data);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
    if (c.complete) {
      EXPECT_EQ(Status(), kEndOfDataStored);
      ASSERT_EQ(documents_.size(), 1u);
      EXPECT_EQ(autoSaveNames_[0], QString(kAutoSaveName));
      EXPECT_EQ(autoSaveCloses, 1);
    } else {
      // It asks, as without Auto Save; Stop opens the data unsaved.
      EXPECT_EQ(Status(), kProbableEnd);
      EXPECT_TRUE(documents_.empty());
      EXPECT_EQ(autoSaveCloses, 0);
      EXPECT_TRUE(controller_.Panel().stopEnabled);
      controller_.cmdStopClick();
      ASSERT_EQ(documents_.size(), 1u);
      EXPECT_EQ(documents_[0], "%\r\nN10 G0 X1\r\nN20 G1 X31.500 Z-\r\n");
      EXPECT_TRUE(autoSaveNames_[0].isEmpty());
      EXPECT_EQ(autoSaveCloses, 0);
    }
    QObject::disconnect(counter);
    link_.Close();
  }
}

TEST_F(ReceiveTransferTest, ALineThatDropsKeepsWhatArrived) {
  const struct {
    const char* data;
    const char* status;
    bool storedAtOnce;
  } cases[] = {{"N10 G0 X1\r\n%", kEndOfDataStored, true},
               {"N10 G0 X1\r\nN20 G1", kLineDroppedPending, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    documents_.clear();
    M().SetTrigger(kTrigReceiveStop, "%");
    ArmAsciiReceive();
    link_.PeerSend(c.data);
    ASSERT_TRUE(RunUntil([&] { return transfer_.DncDoneChars > 0; }, kSecond));
    fake_.Advance(2 * kMs);  // within the end-of-file silence
    link_.PeerHangUp();
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, kSecond));
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(documents_.size(), c.storedAtOnce ? 1u : 0u);
    if (!c.storedAtOnce) {
      controller_.cmdStopClick();
      EXPECT_EQ(Status(), kFileCopied);
      ASSERT_EQ(documents_.size(), 1u);
    }
    EXPECT_TRUE(documents_[0].startsWith("N10 G0 X1\r\n"));
  }
}

// A whole program came before Start; while the user reads the question
// about it, the line drops or Stop is pressed: the program waits for Stop,
// or is in the editor, every byte of it.
class QuestionCutShortTest : public ReceiveTransferTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(QuestionCutShortTest, ALineGoneOrAStopWhileTheStartQuestionStandsKeepsWhatCame) {
  const bool lineGone = GetParam();
  const QByteArray early = "%\r\nO5678\r\nN10 G0 X1\r\nM30\r\n%\r\n";
  M().SetTrigger(kTrigReceiveStop, "%");
  OpenForAsciiReceive();
  // Without a ready answer from the control, what came before Start is asked about.
  M().SetTrigger(kTrigReceiveReady, "");
  link_.PeerSend(early);
  fake_.Advance(2 * kMs);
  bool asked = false;
  host_.whileAsked = [&] {
    asked = true;
    if (lineGone)
      link_.PeerHangUp();
    else
      controller_.cmdStopClick();
  };
  controller_.cmdStartClick();
  ASSERT_TRUE(RunUntil([&] { return asked && Ended(); }, 10 * kSecond));
  if (lineGone) {
    EXPECT_EQ(Status(), kLineDroppedPending);
    EXPECT_TRUE(documents_.empty());
    ASSERT_TRUE(controller_.Panel().stopEnabled);
    controller_.cmdStopClick();
  }
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], early);
}

INSTANTIATE_TEST_SUITE_P(LineGoneOrStop, QuestionCutShortTest, ::testing::Bool());

TEST_F(ReceiveTransferTest, MemoryRunningOutAtTheStartQuestionKeepsEveryByteOnce) {
  // Two whole programs came before Start; memory runs out while the
  // question about the first stands: both are kept, as they came, in the
  // file the panel names, nothing of them twice.
  const QByteArray first = "%\r\nO1111\r\nN10 G0 X1\r\nM30\r\n%\r\n";
  const QByteArray second = "%\r\nO2222\r\nN10 G0 X2\r\nM30\r\n%\r\n";
  const QString keptIn = " kept as received in ";
  M().SetTrigger(kTrigReceiveStop, "%");
  OpenForAsciiReceive();
  M().SetTrigger(kTrigReceiveReady, "");
  link_.PeerSend(first + second);
  fake_.Advance(100 * kMs);  // all of it waits at the port before Start
  host_.whileAsked = [] { throw std::bad_alloc(); };
  controller_.cmdStartClick();
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond)) << Status();
  const QString status = controller_.Panel().status;
  ASSERT_TRUE(status.contains(keptIn)) << status.toStdString();
  QFile kept(status.mid(status.indexOf(keptIn) + keptIn.size()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
  EXPECT_EQ(kept.readAll(), first + second);
  kept.remove();
  EXPECT_TRUE(documents_.empty());
}

TEST_F(ReceiveTransferTest, CharactersLostOnTheLineAreNeverStoredAsComplete) {
  const struct {
    const char* name;
    bool stopWhileFilesClose;  // else the line goes quiet
    bool nextFollows;          // the next program follows the end mark
  } cases[] = {{"the line goes quiet", false, false},
               {"Stop while the files close", true, false},
               {"the next program follows", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    documents_.clear();
    autoSaveNames_.clear();
    M().SetTrigger(kTrigReceiveStop, "%");
    transfer_.AutoSaveName = kAutoSaveName;
    ArmAsciiReceive();
    link_.PeerSend("N10 G0 X1\r\n");
    ASSERT_TRUE(RunUntil([&] { return transfer_.DncDoneChars > 0; }, kSecond));
    link_.PeerOverrun();
    link_.PeerSend("N30 G1 X2\r\n%");
    if (c.nextFollows) {
      // The program before it is stored, but never under the Auto Save name.
      link_.PeerSend("\r\n%\r\nO2\r\nN10 X1\r\n");
      ASSERT_TRUE(RunUntil([&] { return !documents_.empty(); }, kSecond));
      EXPECT_TRUE(autoSaveNames_[0].isEmpty());
      link_.Close();
      continue;
    }
    if (c.stopWhileFilesClose) {
      // The end mark came after the loss: the program is still not whole.
      ASSERT_TRUE(RunUntil([&] { return Status() == kEndOfDataReceived; }, kSecond));
    } else {
      ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
      EXPECT_EQ(Status(), kCharactersLost);
      EXPECT_TRUE(documents_.empty());
    }
    controller_.cmdStopClick();
    ASSERT_EQ(documents_.size(), 1u);
    EXPECT_TRUE(autoSaveNames_[0].isEmpty());
    link_.Close();
  }
}

TEST_F(ReceiveTransferTest, TheAutoSaveNameGoesToTheFirstWholeProgramOnly) {
  // Three programs back to back: the name chosen is used up by the first.
  M().SetTrigger(kTrigReceiveStop, "%");
  transfer_.AutoSaveName = kAutoSaveName;
  ArmAsciiReceive();
  const QByteArray programs[] = {"%\r\nO1\r\nN10 X1\r\n%\r\n", "%\r\nO2\r\nN10 X2\r\n%\r\n",
                                 "%\r\nO3\r\nN10 X3\r\n%\r\n"};
  for (const QByteArray& program : programs) link_.PeerSend(program);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  ASSERT_EQ(documents_.size(), 3u);
  for (size_t i = 0; i < documents_.size(); ++i) {
    EXPECT_EQ(documents_[i], programs[i]) << i;
    EXPECT_EQ(autoSaveNames_[i], i == 0 ? QString(kAutoSaveName) : QString()) << i;
  }
}

TEST_F(ReceiveTransferTest, WhatBecameOfTheLastProgramLeavesTheEndStatusStanding) {
  // The window could not save the last program under its name: that is
  // told in a box, and the panel keeps saying how the receive ended.
  const char kNotSaved[] = "prog.nc is open in a window";
  transfer_.AutoSaveName = kAutoSaveName;
  std::vector<QString> notices;
  const auto told = QObject::connect(&controller_, &DncTransferController::Notice,
                                     [&](const QString& text, bool) { notices.push_back(text); });
  const auto refuse = QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                                       [&] { controller_.TellAboutStored(kNotSaved, true); });
  ArmAsciiReceive();
  link_.PeerSend("N10 G0 X1\r\n");
  ASSERT_TRUE(RunUntil([&] { return Ended() && !notices.empty(); }, 10 * kSecond));
  EXPECT_EQ(Status(), kNoEndMarkWarning);
  EXPECT_EQ(notices, std::vector<QString>{kNotSaved});
  QObject::disconnect(told);
  QObject::disconnect(refuse);
}

TEST_F(ReceiveTransferTest, EiaWithXonXoffKeepsEveryCode) {
  // EIA's "3" is 0x13, XOFF in ASCII.
  const std::string text = "O1234 M03 X35.3\n";
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray wire;
  for (const char c : text) wire.append(static_cast<char>(send[static_cast<uint8_t>(c)]));
  ASSERT_TRUE(wire.contains(corvelle::platform::kXoff));
  M().CharCode = 1;
  ArmAsciiReceive(kHandshakeXonXoff);
  link_.PeerSend(wire);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  EXPECT_EQ(Status(), kProbableEnd);
  controller_.cmdStopClick();
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "O1234 M03 X35.3\r\n");
}

TEST_F(ReceiveTransferTest, TheStatusBarIsClearedWhenTheTransferEnds) {
  M().SetTrigger(kTrigReceiveStop, "%");
  ArmAsciiReceive();
  EXPECT_EQ(controller_.Panel().statusBar.toStdString(), kClickStop);
  link_.PeerSend("N10 G0 X1\r\n%");
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  EXPECT_TRUE(controller_.Panel().statusBar.isEmpty());
}

TEST_F(SendTransferTest, ChatterFromTheMachineDuringASendIsReadAndHarmless) {
  const std::string file = Program(20000);
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 1000; }));
  // More than the input buffer holds, while nothing but the send runs.
  link_.PeerSend(QByteArray(12000, '>'));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  // An XOFF of ours for a full input would sit among the program's bytes.
  EXPECT_EQ(Peer().toStdString(), file);
  EXPECT_EQ(Status(), kSendCompleteText);
  EXPECT_EQ(std::find(statuses_.begin(), statuses_.end(), "Line error"), statuses_.end());
  EXPECT_EQ(link_.CharReady(), 0);
  EXPECT_TRUE(controller_.Panel().statusBar.isEmpty());
}

TEST_F(SendTransferTest, StopDuringXmodemPutsTheCancelOnTheWireBeforeThePortCloses) {
  // The cancel follows the receiver's answer to the block on the line, or a
  // second of quiet after the block has left.
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "the receiver answers" : "the receiver stays quiet");
    peer_.clear();
    M().Handshake = kHandshakeNone;
    M().Protocol = kProtocolXmodem;
    Start(Program(3000));
    link_.PeerSend(QByteArray(1, kNak));
    ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 66; }));
    controller_.cmdStopClick();
    EXPECT_EQ(Status(), kCancelledText);
    EXPECT_TRUE(link_.IsOpen());
    ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 132; }));
    const int64_t blockLeftUs = clock_.NowUs();
    if (answers) link_.PeerSend(QByteArray(1, kAck));
    ASSERT_TRUE(RunUntil([&] { return Peer().endsWith(QByteArray(5, kCan)); }, 5 * kSecond));
    EXPECT_EQ(Peer().size(), 132 + 5);  // the whole block, then the cancel
    EXPECT_EQ(clock_.NowUs() - blockLeftUs < 100 * kMs, answers);
    ASSERT_TRUE(RunUntil([&] { return !link_.IsOpen(); }, kSecond));
  }
}

TEST_F(ReceiveTransferTest, AProgramWhoseBeginningWasDiscardedIsNeverSavedAsWhole) {
  // The control began before Start; the user discards what came. The rest
  // of that program is marked incomplete and opens unsaved; the Auto Save
  // name goes to the next whole program.
  const QByteArray early = "%\r\nO1111\r\nN10 G0 X1\r\n";
  const QByteArray rest = "N20 G1 X2\r\nM30\r\n%\r\n";
  const QByteArray next = "%\r\nO2222\r\nN10 G0 X3\r\nM30\r\n%\r\n";
  M().SetTrigger(kTrigReceiveStop, "%");
  transfer_.AutoSaveName = kAutoSaveName;
  OpenForAsciiReceive();
  M().SetTrigger(kTrigReceiveReady, "");
  std::vector<ReceivedState> states;
  QObject::connect(
      &controller_, &DncTransferController::ReceivedProgram,
      [&](const QByteArray&, const QString&, ReceivedState state) { states.push_back(state); });
  link_.PeerSend(early);
  fake_.Advance(100 * kMs);
  host_.discardEarly = true;
  controller_.cmdStartClick();
  ASSERT_TRUE(
      RunUntil([&] { return Status() == "Waiting for data from machine tool"; }, 10 * kSecond))
      << Status();
  link_.PeerSend(rest + next);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond)) << Status();
  ASSERT_EQ(documents_.size(), 2u);
  EXPECT_EQ(documents_[0], rest);
  EXPECT_TRUE(autoSaveNames_[0].isEmpty());
  EXPECT_EQ(states[0], ReceivedState::Incomplete);
  EXPECT_EQ(documents_[1], next);
  EXPECT_EQ(autoSaveNames_[1], QString(kAutoSaveName));
  EXPECT_EQ(states[1], ReceivedState::Complete);
}

TEST_F(ReceiveTransferTest, AnEndWordOnASlowLineWaitsTwoCharactersForTheByteAfterIt) {
  // A teletype at 110 baud (two stop bits: 100 ms a character) pauses a
  // little within M300: the M30 in it is no end, and the machine is told of
  // the end once, at the real one.
  constexpr int kSlowBaud = 110;
  constexpr int64_t kPauseUs = 50 * kMs;  // less than a character takes
  M().Baud = kSlowBaud;
  M().StopBits = 2;
  M().SetTrigger(kTrigReceiveStop, "M30");
  DncTimeouts timeouts = timeouts_;
  timeouts.asciiEofMs = 2000;  // the silence that ends the receive: many characters
  controller_.SetTimeouts(timeouts);
  ArmAsciiReceive();
  const QByteArray head = "%\r\nO1\r\nN10 M30";
  const QByteArray tail = "0 S2\r\nN20 X1\r\nM30\r\n%\r\n";
  link_.PeerSend(head);
  ASSERT_TRUE(RunUntil([&] { return controller_.Protocol().GetBytesTransferred() == head.size(); },
                       10 * kSecond));
  fake_.Advance(kPauseUs);
  link_.PeerSend(tail);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 30 * kSecond));
  EXPECT_EQ(Status(), kEndOfDataStored);
  EXPECT_EQ(Peer().count("M30"), 1);
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], head + tail);
}

TEST_F(SendTransferTest, AnXmodemPeerThatGoesQuietIsReportedWithinAMinute) {
  controller_.SetTimeouts(DncTimeouts{});  // the program's own time-outs
  M().Handshake = kHandshakeNone;
  M().Protocol = kProtocolXmodem;
  Start(Program(3000));
  link_.PeerSend(QByteArray(1, kNak));
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 132; }));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 60 * kSecond));
  EXPECT_EQ(Status(), "Send stopped due to fatal time out");
  // Every wait asked again: the block went out once per retry.
  EXPECT_EQ(Peer().size(), 132 * (DncTimeouts{}.blockRetry + 1));
}

TEST_F(ReceiveTransferTest, AnXmodemSenderThatGoesQuietIsReportedWithinAMinute) {
  controller_.SetTimeouts(DncTimeouts{});
  M().Handshake = kHandshakeNone;
  M().Protocol = 2;  // XModem CRC
  link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
  ASSERT_TRUE(OpenDncPort(link_, M()).open);
  controller_.SetProtocolSettings(SetDncProtocol(M(), {}));
  QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                   [this](const QByteArray& text) { documents_.push_back(text); });
  controller_.ArmReceive("Receive 'Untitled' from Mill");
  controller_.cmdStartClick();
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kCrcStart); }));
  link_.PeerSend(XmodemBlock(1, "N1 X2\r\n", 128, true));
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kAck); }));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 60 * kSecond));
  // What came before the sender went quiet is the user's to keep.
  EXPECT_EQ(Status(), "Receive stopped due to fatal timeout - Press Stop to store file");
  EXPECT_TRUE(documents_.empty());
  controller_.cmdStopClick();
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "N1 X2\r\n");
}

}  // namespace
