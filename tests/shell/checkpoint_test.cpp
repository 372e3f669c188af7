/*
 * Checks the internal-error text. It is the caller's message, a blank line and "Internal error ",
 * then, once a checkpoint is set, the latest code as C, the one before it as P and the stored
 * value as s.
 */
#include "appcore/checkpoint.h"

#include <gtest/gtest.h>

using namespace corvelle;

TEST(Checkpoint, TextCarriesTheLastTwoCodesAndTheValue) {
  ResetCheckpoints();
  SetCheckpoint(10033);
  SetCheckpoint(10027);
  SetCheckpointValue(5);
  EXPECT_EQ(InternalErrorText("M"), QString("M\n\nInternal error \nC=10027 P=10033 s=5"));
}

TEST(Checkpoint, ValueSurvivesLaterCheckpointsAndNegativesKeepTheirSign) {
  ResetCheckpoints();
  SetCheckpointValue(-120);
  SetCheckpoint(10001);
  SetCheckpoint(10002);
  SetCheckpoint(10004);
  EXPECT_EQ(InternalErrorText("x"), QString("x\n\nInternal error \nC=10004 P=10002 s=-120"));
}

TEST(Checkpoint, NoCodesBeforeTheFirstCheckpoint) {
  ResetCheckpoints();
  SetCheckpointValue(7);
  EXPECT_EQ(InternalErrorText("M"), QString("M\n\nInternal error "));
}
