// The send side of a DNC transfer over a simulated line on a fake clock:
// handshakes, the own Xon/Xoff loop, the protocols' time-outs and errors,
// Start and Stop, and the time display.
#include "dnc/dnc_times.h"
#include "simulated_transfer_fixture.h"

namespace {

// A lowercase "rdy" is sent back for the ready trigger "RDY". A second later the peer still holds
// only "GO" and the transfer still awaits a response, so the ready answer must match exactly as
// written.
TEST_F(SendTransferTest, ReadyResponseIsMatchedAsWrittenAndStopSendsNothingOfTheFile) {
  M().SetTrigger(kTrigSendStart, "GO");
  M().SetTrigger(kTrigSendReady, "RDY");
  Start(Program(500));
  ASSERT_TRUE(RunUntil([&] { return Peer() == "GO"; }));
  link_.PeerSend("rdy");
  fake_.Advance(kSecond);
  EXPECT_EQ(Peer(), "GO");
  EXPECT_EQ(Status(), kWaitingText);
  EXPECT_TRUE(transfer_.AwaitingResponse);

  // Stop while awaiting the ready answer closes the link, clears the waiting flag and flips the
  // panel buttons. The extra second afterwards checks that no byte of the file goes out after the
  // cancel.
  controller_.cmdStopClick();
  EXPECT_EQ(Status(), kCancelledText);
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_FALSE(transfer_.AwaitingResponse);
  EXPECT_TRUE(controller_.Panel().startEnabled);
  EXPECT_FALSE(controller_.Panel().stopEnabled);
  fake_.Advance(kSecond);
  EXPECT_EQ(Peer(), "GO");
}

// With the hardware handshake, nothing is sent for 500 ms even though the peer sees RTS raised.
TEST_F(SendTransferTest, HardwareHandshakeWaitsForCts) {
  M().Handshake = kHandshakeHardware;
  const std::string file = Program(300);
  Start(file);
  fake_.Advance(500 * kMs);
  EXPECT_EQ(Status(), kWaitingText);
  EXPECT_TRUE(Peer().isEmpty());
  EXPECT_TRUE(link_.PeerSeesRts());

  // Changing the peer's modem lines releases the held send, which then delivers the whole file and
  // completes.
  link_.PeerSetLines(ModemLines{true, true, false, false});
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
  EXPECT_EQ(Status(), kSendCompleteText);
}

TEST_F(SendTransferTest, XoffHoldsTheLineUntilXon) {
  const std::string file = Program(6000);
  Start(file);
  // Xoff arrives mid-file, after at least 1000 bytes, so the check below measures how far the line
  // runs on after it.
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 1000; }));
  link_.PeerSend(QByteArray(1, corvelle::platform::kXoff));
  // The Xoff takes one character time to arrive; a few bytes may follow it.
  fake_.Advance(kMs);
  const qsizetype atXoff = Peer().size();
  fake_.Advance(2 * kSecond);
  // Two seconds of holding may add only the few bytes already in flight when the Xoff landed.
  // Twenty is the tolerance.
  EXPECT_LE(Peer().size() - atXoff, 20);
  EXPECT_EQ(Status(), kXoffText);
  // The controller's own loop does the holding, not the port driver.
  EXPECT_EQ(controller_.CurrentPhase(), DncTransferController::Phase::OwnLoop);

  link_.PeerSend(QByteArray(1, corvelle::platform::kXon));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
  EXPECT_EQ(Status(), kSendCompleteText);
  // The status history must show "Send in progress" again, so the Xon really resumed sending
  // before completion.
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Send in progress"), statuses_.end());
}

// Stop during an Xoff hold must not wait for an Xon. Within 100 ms the send loop is inactive, the
// link is closed and Start is enabled again.
TEST_F(SendTransferTest, StopWhileXoffHoldsTheLineEndsTheSend) {
  Start(Program(6000));
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 500; }));
  link_.PeerSend(QByteArray(1, corvelle::platform::kXoff));
  fake_.Advance(500 * kMs);
  controller_.cmdStopClick();
  fake_.Advance(100 * kMs);
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(link_.IsOpen());
  EXPECT_FALSE(transfer_.SendLoopActive);
  EXPECT_EQ(Status(), kCancelledText);
  EXPECT_TRUE(controller_.Panel().startEnabled);
}

// The peer's framing is switched away from the machine's settings, so its "?" arrives garbled. The
// status shows "Line error" within 100 ms, yet every byte of the file still arrives.
TEST_F(SendTransferTest, LineErrorIsShownAndTheSendGoesOn) {
  const std::string file = Program(3000);
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 500; }));
  // A character at the wrong speed arrives garbled.
  link_.SetPeerFraming({9600, 8, corvelle::platform::Parity::None, 1});
  link_.PeerSend("?");
  ASSERT_TRUE(RunUntil([&] { return Status() == "Line error"; }, 100 * kMs));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
}

// The first put carries one block; later puts group five blocks, or one with drip feed. For seven
// blocks a..g without drip feed the expected sizes are {a, b+c+d+e+f, g}.
TEST_F(SendTransferTest, PutsCarryOneBlockThenFiveOrOneWithDripFeed) {
  const std::string file = Program(2000);
  const std::vector<int> blocks = BlockLengths(file);
  struct Case {
    bool dripFeed;
    int blocksPerLaterPut;
  };
  for (const Case c : {Case{false, 5}, Case{true, 1}}) {
    SCOPED_TRACE(c.dripFeed ? "drip feed" : "no delay");
    M().DripFeed = c.dripFeed;
    // The peer buffer is cleared before each case, so the final comparison sees only this run's
    // bytes.
    peer_.clear();
    Start(file);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    std::vector<int> expected{blocks[0]};
    // The inner bound std::min keeps the last group short when the block count is not a multiple
    // of the group size.
    for (size_t i = 1; i < blocks.size(); i += c.blocksPerLaterPut) {
      int sum = 0;
      for (size_t j = i; j < std::min(blocks.size(), i + c.blocksPerLaterPut); ++j)
        sum += blocks[j];
      expected.push_back(sum);
    }
    EXPECT_EQ(controller_.SendLoop().PutSizes(), expected);
    EXPECT_EQ(Peer().toStdString(), file);
  }
}

// A 100 ms line delay must separate each line end from the next byte. A host timer ticking
// meanwhile shows the delay waits on the clock rather than blocking.
TEST_F(SendTransferTest, LineDelayLeavesQuietGapsWhileOtherTimersRun) {
  constexpr int kDelayMs = 100;
  M().Delay = kDelayMs;
  M().Baud = 9600;
  const std::string file = Program(120);
  int hostTicks = 0;
  std::unique_ptr<TransferTimer> host;
  // The host timer re-arms itself from its own callback, so it ticks every 10 ms for as long as
  // timers are serviced.
  host = fake_.CreateTimer([&] {
    ++hostTicks;
    host->Start(10 * kMs);
  });
  host->Start(10 * kMs);
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
  const auto& times = link_.PeerArrivalTimes();
  ASSERT_EQ(times.size(), file.size());
  int gaps = 0;
  // The loop stops one byte short, so a trailing line end with nothing after it is not counted as
  // a gap.
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] != '\n') continue;
    EXPECT_GE(times[i + 1] - times[i], kDelayMs * kMs) << "after byte " << i;
    ++gaps;
  }
  EXPECT_GE(gaps, 3);
  // Ten-millisecond ticks all through the delays: nothing spun.
  EXPECT_GE(hostTicks, gaps * kDelayMs / 10 - 1);
}

// A 5 ms character delay must space every pair of consecutive arrivals, not just line ends.
TEST_F(SendTransferTest, CharacterDelayPacesEveryByte) {
  constexpr int kCharDelayMs = 5;
  M().CDelay = kCharDelayMs;
  const std::string file = "N1\nN2\n";
  Start(file);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Peer().toStdString(), file);
  const auto& times = link_.PeerArrivalTimes();
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], kCharDelayMs * kMs);
}

TEST_F(SendTransferTest, OversizedPutsGoOutWhole) {
  // One block longer than the output buffer, and a file with no end of line.
  for (const std::string& file :
       {std::string("N1\n") + std::string(10000, 'X') + "\nN2\n", std::string(9000, 'Y')}) {
    // The peer buffer is cleared so each file in the loop is compared on its own.
    peer_.clear();
    Start(file);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(Peer().toStdString(), file);
    EXPECT_EQ(Status(), kSendCompleteText);
  }
}

// A send-stop trigger is configured, yet the peer must stay empty: a send file that cannot be read
// stops before anything is written to the line.
TEST_F(SendTransferTest, UnreadableSendFileIsReportedAndNothingIsSent) {
  M().SetTrigger(kTrigSendStop, "\x14");
  const std::string missing = (dir_.path() + "/gone.tmp").toStdString();
  StartWithFile(missing);
  fake_.Advance(100 * kMs);
  EXPECT_TRUE(Ended());
  // The status must name the missing path, so the user sees which file failed.
  EXPECT_NE(Status().find(missing), std::string::npos) << Status();
  EXPECT_TRUE(Peer().isEmpty());
  EXPECT_TRUE(controller_.Panel().startEnabled);
  EXPECT_FALSE(controller_.Panel().stopEnabled);
}

TEST_F(SendTransferTest, AStaleEndOfDataHandleDoesNotSwallowTheDoneResponse) {
  // A receive before left its trigger handle behind; this send's done
  // response gets the same handle number.
  transfer_.EndOfDataTrigger = 2;
  // The peer answers "R" to the ready trigger, then "ok" to the done trigger. The send must still
  // reach the completion text with the stale handle number set.
  M().SetTrigger(kTrigSendReady, "R");
  M().SetTrigger(kTrigSendDone, "OK");
  Start(Program(200));
  fake_.Advance(10 * kMs);
  link_.PeerSend("R");
  ASSERT_TRUE(
      RunUntil([&] { return Status() == "File sent - Waiting for response from machine tool"; }));
  link_.PeerSend("ok");
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Status(), kCompletionText);
}

// Close after send fires once, between 400 and 550 ms after a completed send.
TEST_F(SendTransferTest, CloseAfterSendFollowsOnlyASuccessfulSend) {
  controller_.SetCloseAfterSend(true);
  int closes = 0;
  QObject::connect(&controller_, &DncTransferController::CloseMainWindow, [&] { ++closes; });
  Start(Program(100));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  fake_.Advance(400 * kMs);
  EXPECT_EQ(closes, 0);
  fake_.Advance(150 * kMs);
  EXPECT_EQ(closes, 1);

  // A second send is stopped while it waits for the ready answer "R". No further close follows,
  // because the send did not succeed.
  M().SetTrigger(kTrigSendReady, "R");
  Start(Program(100));
  controller_.cmdStopClick();
  fake_.Advance(kSecond);
  EXPECT_EQ(closes, 1);
}

// After the port closed, Start reopens it and resends the prepared file without preparing again.
// Only after the document changed does Start prepare once more.
TEST_F(SendTransferTest, RestartPreparesAgainOnlyAfterTheDocumentChanged) {
  Start(Program(100));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  link_.Close();  // the port closed in between

  controller_.cmdStartClick();
  EXPECT_TRUE(link_.IsOpen());
  EXPECT_EQ(host_.preparations, 0);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));

  host_.changed = true;  // the user typed
  controller_.cmdStartClick();
  EXPECT_EQ(host_.preparations, 1);
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Status(), kSendCompleteText);
}

// The finish code starts at 1 as a marker that nothing has finished yet. A receiver that never
// answers must end in the fatal time-out within 60 s of fake time, still in the handshake state,
// with nothing sent.
TEST_F(SendTransferTest, SilentXmodemReceiverEndsInAHandshakeTimeOut) {
  M().Handshake = kHandshakeNone;
  M().Protocol = kProtocolXmodem;
  int finish = 1;
  QObject::connect(&controller_.Protocol(), &DncProtocol::ProtocolFinish,
                   [&](int code) { finish = code; });
  Start(Program(300));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 60 * kSecond));
  EXPECT_EQ(finish, kErrorFatalTimeout);
  EXPECT_EQ(controller_.Protocol().GetProtocolStatus(), kProtocolStatusHandshake);
  EXPECT_EQ(Status(), "Unable to handshake with machine tool");
  EXPECT_TRUE(Peer().isEmpty());
}

TEST_F(SendTransferTest, ReceiverCancelShowsTheErrorCodeThenSendCancelled) {
  M().Handshake = kHandshakeNone;
  M().Protocol = kProtocolXmodem;
  Start(Program(300));
  // A NAK starts the transfer. The 132 bytes awaited are one 128-byte block with its 3-byte header
  // and 1-byte checksum.
  link_.PeerSend(QByteArray(1, kNak));
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 132; }));
  // Two CAN bytes cancel the transfer. The status history must show the error code before the
  // final cancelled text.
  link_.PeerSend(QByteArray(2, kCan));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Error-6005"), statuses_.end());
  EXPECT_EQ(Status(), kCancelledText);
}

// The engine is driven directly on a port opened with Xon/Xoff. The file is 100 bytes of 0x13, the
// same value as Xoff.
TEST_F(SendTransferTest, XmodemKeepsSoftwareFlowOffWhileItRuns) {
  // Straight on the engine: a port with Xon/Xoff on.
  M().Handshake = kHandshakeXonXoff;
  link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
  ASSERT_TRUE(OpenDncPort(link_, M()).open);
  const std::string path = (dir_.path() + "/x.tmp").toStdString();
  std::ofstream(path, std::ios::binary) << std::string(100, '\x13');
  DncProtocol protocol(link_, fake_);
  protocol.SetTimeouts(timeouts_);
  protocol.SetSettings({DncProtocolType::XmodemCRC, 0, 0, '\n'});
  protocol.SetFileMask(QString::fromStdString(path));
  int finish = 1;
  QObject::connect(&protocol, &DncProtocol::ProtocolFinish, [&](int code) { finish = code; });
  protocol.StartTransmit();
  // Starting the transmit must turn software flow off, or the data bytes and the receiver's
  // answers could be taken as flow control.
  EXPECT_EQ(link_.GetSoftwareFlow(), SoftwareFlow::None);
  link_.PeerSend(QByteArray(1, kCrcStart));
  // 133 bytes are one CRC block: 3 header bytes, 128 data bytes with padding, and 2 CRC bytes.
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 133; }));
  EXPECT_EQ(Peer(), XmodemBlock(1, QByteArray(100, '\x13'), 128, true));
  // The receiver's answers pass even when a block was full of 0x13.
  link_.PeerSend(QByteArray(1, kAck));
  // After the first ACK the sender sends one more byte, the EOT. A second ACK then finishes the
  // transfer with code 0.
  ASSERT_TRUE(RunUntil([&] { return Peer().size() >= 134; }));
  link_.PeerSend(QByteArray(1, kAck));
  ASSERT_TRUE(RunUntil([&] { return finish != 1; }));
  EXPECT_EQ(finish, 0);
  EXPECT_EQ(protocol.GetProtocolStatus(), kProtocolStatusEndFile);
  // Once the transfer has finished, software flow is set to Both again.
  EXPECT_EQ(link_.GetSoftwareFlow(), SoftwareFlow::Both);
}

// Silence is counted from the last byte, not from the start. Eight milliseconds after the second
// chunk, 13 ms in, the 10 ms limit has not yet passed, so the receive must still be running.
TEST_F(SendTransferTest, AsciiReceiveEndsAfterTheLineStaysQuiet) {
  M().Handshake = kHandshakeNone;
  link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
  ASSERT_TRUE(OpenDncPort(link_, M()).open);
  DncProtocol protocol(link_, fake_);
  protocol.SetTimeouts(timeouts_);  // ten seconds of silence scaled to ten milliseconds
  const QString path = dir_.path() + "/in.tmp";
  protocol.SetFileMask(path);
  int finish = 1;
  QObject::connect(&protocol, &DncProtocol::ProtocolFinish, [&](int code) { finish = code; });
  protocol.StartReceive();
  const QByteArray program = "N10 G0 X1\r\n(NOTE)\r\n%";
  link_.PeerSend(program.left(10));
  fake_.Advance(5 * kMs);
  link_.PeerSend(program.mid(10));
  fake_.Advance(8 * kMs);
  EXPECT_EQ(finish, 1) << "ended while bytes still came";
  ASSERT_TRUE(RunUntil([&] { return finish != 1; }, kSecond));
  EXPECT_EQ(finish, 0);
  EXPECT_NE(protocol.GetProtocolStatus(), kProtocolStatusTimeout);
  // The end by silence counts as success, yet the status is neither the time-out nor the
  // end-of-file state.
  EXPECT_NE(protocol.GetProtocolStatus(), kProtocolStatusEndFile);
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The raw receive keeps the bytes unchanged, the "%" and the comment line included.
  EXPECT_EQ(in.readAll(), program);
}

// The receiver opens with the CRC request. Byte 10 of the block lies in the padded data, so
// changing it breaks the CRC and must draw a NAK.
TEST_F(SendTransferTest, XmodemReceiveAsksAgainAfterABadBlock) {
  M().Handshake = kHandshakeNone;
  link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
  ASSERT_TRUE(OpenDncPort(link_, M()).open);
  DncProtocol protocol(link_, fake_);
  protocol.SetTimeouts(timeouts_);
  protocol.SetSettings({DncProtocolType::XmodemCRC, 0, 0, '\n'});
  const QString path = dir_.path() + "/in.tmp";
  protocol.SetFileMask(path);
  int finish = 1;
  QObject::connect(&protocol, &DncProtocol::ProtocolFinish, [&](int code) { finish = code; });
  protocol.StartReceive();
  ASSERT_TRUE(RunUntil([&] { return Peer().startsWith(QByteArray(1, kCrcStart)); }));
  QByteArray bad = XmodemBlock(1, "N1\r\n", 128, true);
  bad[10] = 'Z';
  // The peer buffer is cleared before each step, so each wait sees only the receiver's newest
  // answer.
  peer_.clear();
  link_.PeerSend(bad);
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kNak); }));
  peer_.clear();
  link_.PeerSend(XmodemBlock(1, "N1\r\n", 128, true));
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kAck); }));
  link_.PeerSend(QByteArray(1, kEot));
  ASSERT_TRUE(RunUntil([&] { return finish != 1; }));
  EXPECT_EQ(finish, 0);
  EXPECT_EQ(protocol.GetProtocolStatus(), kProtocolStatusEndFile);
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  // The engine writes the whole 128-byte block, 4 data bytes plus 124 padding bytes. The
  // controller-level receive below strips that padding.
  EXPECT_EQ(in.readAll(), "N1\r\n" + QByteArray(124, kPadding));
}

// The stored document loses the line holding only "(NOTE)". The inline "(X)" is removed but the
// spaces on both sides stay, and the final "%" gets a line end.
TEST_F(ReceiveTransferTest, EndOfDataSequenceStoresTheProgram) {
  M().SetTrigger(kTrigReceiveStop, "%");
  ArmAsciiReceive();
  link_.PeerSend("N10 G0 X1\r\n(NOTE)\r\nN20 (X) Y2\r\n%");
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  EXPECT_EQ(Peer(), "\x12%");  // the stop command goes back to the machine
  EXPECT_EQ(Status(), "End-of-data received - File stored in editor");
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "N10 G0 X1\r\nN20  Y2\r\n%\r\n");
  EXPECT_FALSE(controller_.Panel().stopEnabled);
}

// Silence without the end-of-data sequence ends the run but stores nothing. Start and Stop both
// stay enabled, and only Stop copies the data to the editor.
TEST_F(ReceiveTransferTest, SilenceWithoutEndOfDataWaitsForStop) {
  ArmAsciiReceive();
  link_.PeerSend("N10 G0 X1\r\n");
  ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10 * kSecond));
  EXPECT_EQ(Status(),
            "Sender has stopped transmitting - Probable end of data - Press Stop to store file");
  EXPECT_TRUE(controller_.Panel().startEnabled);
  EXPECT_TRUE(controller_.Panel().stopEnabled);
  EXPECT_TRUE(documents_.empty());
  controller_.cmdStopClick();
  EXPECT_EQ(Status(), "File copied to editor");
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "N10 G0 X1\r\n");
}

// Storing pending data happens once. The second call finds nothing pending and adds no document.
TEST_F(ReceiveTransferTest, ClosingThePanelKeepsPendingData) {
  ArmAsciiReceive();
  link_.PeerSend("N10 G0 X1\r\n");
  ASSERT_TRUE(RunUntil([&] { return transfer_.ReceivePending; }, 10 * kSecond));
  controller_.StoreIfPending();
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "N10 G0 X1\r\n");
  controller_.StoreIfPending();
  EXPECT_EQ(documents_.size(), 1u);
}

// Through the controller, the XMODEM receive hands the editor the text without the block's
// padding, and Save As becomes available.
TEST_F(ReceiveTransferTest, XmodemReceiveCompletesWithoutPadding) {
  M().Handshake = kHandshakeNone;
  M().Protocol = 2;  // XModem CRC
  link_.SetPeerFraming({M().Baud, M().DataBits, corvelle::platform::Parity::None, M().StopBits});
  ASSERT_TRUE(OpenDncPort(link_, M()).open);
  controller_.SetProtocolSettings(SetDncProtocol(M(), {}));
  QObject::connect(&controller_, &DncTransferController::ReceivedProgram,
                   [this](const QByteArray& text, const QString&) { documents_.push_back(text); });
  controller_.ArmReceive("Receive 'Untitled' from Mill");
  controller_.cmdStartClick();
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kCrcStart); }));
  link_.PeerSend(XmodemBlock(1, "N1 X2\r\nM30\r\n", 128, true));
  ASSERT_TRUE(RunUntil([&] { return Peer().contains(kAck); }));
  link_.PeerSend(QByteArray(1, kEot));
  ASSERT_TRUE(RunUntil([&] { return Ended(); }));
  EXPECT_EQ(Status(), "Receive complete");
  ASSERT_EQ(documents_.size(), 1u);
  EXPECT_EQ(documents_[0], "N1 X2\r\nM30\r\n");
  EXPECT_FALSE(controller_.Panel().stopEnabled);
  EXPECT_TRUE(controller_.Panel().saveAsEnabled);
}

TEST(XmodemBlockTest, ChecksAndPadding) {
  // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789".
  EXPECT_EQ(XmodemCrc("123456789", 9), 0x31C3);
  // A checksum block is 132 bytes: SOH, the block number and its complement (3 and 0xFC), then 128
  // data bytes and a 1-byte sum.
  const QByteArray block = XmodemBlock(3, "AB", 128, false);
  ASSERT_EQ(block.size(), 132);
  EXPECT_EQ(block.left(3), QByteArray("\x01\x03\xFC"));
  // "AB" fills offsets 3 and 4, so padding runs over the 126 bytes from offset 5.
  EXPECT_EQ(block.mid(5, 126), QByteArray(126, kPadding));
  // The checksum is the byte sum modulo 256, padding included.
  EXPECT_EQ(static_cast<uint8_t>(block.back()), static_cast<uint8_t>('A' + 'B' + 126 * kPadding));
  // A 1024-byte CRC block is 3 + 1024 + 2 = 1029 bytes and starts with STX. Block 255's complement
  // is 0, hence the explicit length 3.
  const QByteArray big = XmodemBlock(255, "x", 1024, true);
  ASSERT_EQ(big.size(), 1029);
  EXPECT_EQ(big.left(3), QByteArray("\x02\xFF\x00", 3));
}

TEST(DncTimesTest, RateAndFinishEstimate) {
  const QDateTime start(QDate(2026, 3, 2), QTime(8, 0, 0));
  struct Case {
    int seconds;
    int64_t total;
    int64_t done;
    const char* cps;        // nullptr: label unchanged
    const char* estFinish;  // nullptr: unchanged; "": cleared
  };
  // The rate label updates at 10 and 20 s but not at 9 or 21. At 20 s, 19200 bytes gives 960 per
  // second. The 9600 bytes left take 10 s, so the estimate is 08:00:30, shown as "08:00".
  const Case cases[] = {
      {10, 0, 9600, "960", nullptr},
      {9, 0, 9600, nullptr, nullptr},
      {20, 28800, 19200, "960", "08:00"},      // now + 10 s
      {20, 28800, 0, "0", ""},                 // nothing done: no estimate
      {20, 103680000, 19200, "960", "14:00"},  // now + 29:59:40
      {21, 103680000, 19200, nullptr, nullptr},
  };
  // In the long case, 103660800 bytes remain at 960 per second, which is 107980 s or 29:59:40.
  // 08:00:20 plus that is 14:00 the next day; hh:mm drops the day.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const QDateTime now = start.addSecs(c.seconds);
    const DncTimesLabels labels = ComputeDncTimes(start, now, c.total, c.done, false);
    EXPECT_EQ(labels.elapsed, QTime(0, 0).addSecs(c.seconds).toString("hh:mm:ss"));
    if (c.cps)
      EXPECT_EQ(labels.cps, QString(c.cps));
    else
      EXPECT_FALSE(labels.cps);
    if (c.estFinish)
      EXPECT_EQ(labels.estFinish, QString(c.estFinish));
    else
      EXPECT_FALSE(labels.estFinish);
  }
  // The long case against the clock arithmetic itself.
  const QDateTime at20 = start.addSecs(20);
  EXPECT_EQ(ComputeDncTimes(start, at20, 103680000, 19200, false).estFinish,
            at20.addSecs(29 * 3600 + 59 * 60 + 40).toString("hh:mm"));
  // With the last argument true, the estimate is left unchanged even where the same numbers give
  // one with false.
  EXPECT_FALSE(ComputeDncTimes(start, at20, 28800, 19200, true).estFinish);
}

// The first argument alone disables all four items. With it false, a second argument of false or a
// third of 1 disables Send only, and a fifth of false disables Receive only.
TEST(DncMenuStateTest, PanelShownDisablesTheTransferItems) {
  const DncMenuEnabling shown = DncMenuState(true, true, 10, true, true);
  EXPECT_FALSE(shown.send || shown.receive || shown.portExplorer || shown.configuration);
  const DncMenuEnabling hidden = DncMenuState(false, true, 10, true, true);
  EXPECT_TRUE(hidden.send && hidden.receive && hidden.portExplorer && hidden.configuration);
  EXPECT_FALSE(DncMenuState(false, true, 1, true, true).send);
  EXPECT_FALSE(DncMenuState(false, false, 10, true, true).send);
  EXPECT_FALSE(DncMenuState(false, true, 10, true, false).receive);
}

}  // namespace
