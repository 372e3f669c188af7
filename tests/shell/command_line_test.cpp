/*
 * Checks the command-line helpers: switch matching, picking file names out of the arguments,
 * reading run modes and refusing clashing switch sets. It also covers the comma-separated
 * hand-over text of absolute file names, splitting it back, and long-name lookup. Each test builds
 * its own argument lists.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace corvelle;

namespace {

// Builds a QStringList from UTF-8 literals so the cases stay one line each.
QStringList Args(std::initializer_list<const char*> list) {
  QStringList args;
  for (const char* a : list) args << QString::fromUtf8(a);
  return args;
}

// Matching ignores case and needs the whole argument. "-vc" does not match "-v", and neither does
// "-wait" match "-w" nor "x-w". A switch may sit after a file name, and an empty switch never
// matches.
TEST(CommandLine, SwitchMatching) {
  struct Case {
    QStringList args;
    const char* sw;
    bool expected;
  };
  const Case cases[] = {
      {Args({"-W"}), "-w", true},      {Args({"-w"}), "-W", true},
      {Args({"-vc"}), "-v", false},    {Args({"-v"}), "-vc", false},
      {Args({"-wait"}), "-w", false},  {Args({"a.nc", "-SX"}), "-sx", true},
      {Args({"", "a.nc"}), "", false}, {Args({"x-w"}), "-w", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString() + " / " + c.sw);
    EXPECT_EQ(HasCommandLineSwitch(c.args, c.sw), c.expected);
  }
}

// Switches and empty arguments are skipped when counting file names, and an index past the last
// name gives an empty string. CommandLineFileArgs appends to the list it is given rather than
// replacing it.
TEST(CommandLine, FileArgumentsSkipSwitchesAndEmptyArguments) {
  const QStringList args = Args({"-w", "", "a.nc", "-d", "b.nc", ""});
  EXPECT_EQ(CommandLineFileArg(args, 0), "a.nc");
  EXPECT_EQ(CommandLineFileArg(args, 1), "b.nc");
  EXPECT_EQ(CommandLineFileArg(args, 2), "");
  QStringList files{"keep"};
  CommandLineFileArgs(args, files);
  EXPECT_EQ(files, (QStringList{"keep", "a.nc", "b.nc"}));
}

TEST(CommandLine, ModesAndForbiddenCombinations) {
  struct Case {
    QStringList args;
    bool incompatible;
  };
  const Case cases[] = {
      {Args({"-c", "-v", "a", "b"}), true},
      {Args({"-p", "-b"}), true},
      {Args({"-p", "-v"}), true},
      {Args({"-p", "-c"}), true},
      {Args({"-ec", "-vcb"}), true},
      {Args({"-c", "-ec"}), true},
      {Args({"-b", "-vc"}), true},
      {Args({"-c", "-B"}), true},
      {Args({"-c", "a", "b"}), false},
      {Args({"-p", "a"}), false},
      {Args({"-ec", "-2", "a", "b"}), false},
      {Args({"-vc", "-vcb"}), false},
      {Args({"-wait", "-vcx", "-cc"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    EXPECT_EQ(SwitchesIncompatible(ReadCommandLineModes(c.args)), c.incompatible);
  }

  // One "-vcb" sets all three view flags, and "-VC" shows the mode switches ignore case too.
  const CommandLineModes vcb = ReadCommandLineModes(Args({"-vcb"}));
  EXPECT_TRUE(vcb.ViewMode && vcb.ViewCompare && vcb.ViewBackplot);
  const CommandLineModes both = ReadCommandLineModes(Args({"-vc", "-vcb"}));
  EXPECT_TRUE(both.ViewMode && both.ViewCompare && both.ViewBackplot);
  const CommandLineModes vc = ReadCommandLineModes(Args({"-VC"}));
  EXPECT_TRUE(vc.ViewMode && vc.ViewCompare && !vc.ViewBackplot);
  EXPECT_FALSE(ReadCommandLineModes(Args({"-m"})).RestrictedFileMode);
  // "-m" turns on restricted mode only when a non-empty file name follows.
  EXPECT_TRUE(ReadCommandLineModes(Args({"-m", "a.nc"})).RestrictedFileMode);
  EXPECT_FALSE(ReadCommandLineModes(Args({"-m", ""})).RestrictedFileMode);
}

// Relative names resolve against the given directory, "../" included, and each name ends with a
// comma. With no file names the text is empty.
TEST(CommandLine, HandOverTextMakesNamesAbsolute) {
  const QStringList args = Args({"-w", "a.nc", "-d", "", "../up/b.nc", "/abs/c.nc"});
  EXPECT_EQ(BuildHandOverText(args, "/work/run"),
            QByteArray("/work/run/a.nc,/work/up/b.nc,/abs/c.nc,"));
  EXPECT_EQ(BuildHandOverText(Args({"-v"}), "/x"), QByteArray());
}

TEST(CommandLine, HandOverTextSplit) {
  EXPECT_EQ(SplitHandOverText("a.nc,b.nc,"), (QStringList{"a.nc", "b.nc"}));
  // A comma inside a name splits it; empty names and an unclosed tail are dropped.
  EXPECT_EQ(SplitHandOverText("/d/x,y.nc,,tail"), (QStringList{"/d/x", "y.nc"}));
  // Nothing from the NUL byte on comes back as a name.
  EXPECT_EQ(SplitHandOverText(QByteArray("a,\0b,", 5)), QStringList{"a"});
  EXPECT_EQ(SplitHandOverText(""), QStringList{});
}

// An existing name comes back with its case as written, and missing or empty names come back
// unchanged.
TEST(CommandLine, LongFileNameOfExistingAndMissingNames) {
  QTemporaryDir dir;
  const QString name = dir.path() + "/Prog.NC";
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(GetLongFileName(name), name);
  EXPECT_EQ(GetLongFileName(dir.path() + "/none.nc"), dir.path() + "/none.nc");
  EXPECT_EQ(GetLongFileName(""), "");
}

}  // namespace
