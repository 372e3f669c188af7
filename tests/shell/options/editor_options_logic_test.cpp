// The Editor Options values without a window: the file-type grid and its
// filter text, change-word fields, Add All of the option sets, the ordered
// store, Send To entries and commands, and the two resets.
#include "shell/options/editor_options_logic.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/registry_store.h"
#include "shell/options/option_resets.h"
#include "shell/options/send_to_entries.h"

using namespace corvelle;
using namespace corvelle::options;

namespace {

constexpr char kKey[] = "\\Software\\Corvelle9";
const int kRed = 0x0000FF;
const int kGreen = 0x00FF00;

struct DocTag {
  char c;
};

}  // namespace

// RowsToFilter turns each row into "Description(*.a;*.b)|*.a;*.b" and joins the rows with '|',
// putting "*." before each extension. FilterToRows splits that text back into the same rows, so
// the grid round-trips without loss.
TEST(FilterGrid, RowsGiveTheFilterAndReadBack) {
  const std::vector<FilterRow> rows = {{"NC Programs", "nc;tap"}, {"Text", "txt"}};
  const std::string filter = RowsToFilter(rows);
  EXPECT_EQ(filter, "NC Programs(*.nc;*.tap)|*.nc;*.tap|Text(*.txt)|*.txt");
  EXPECT_EQ(FilterToRows(filter), rows);
}

// Each case gives grid rows and the exact filter text RowsToFilter must build from them. The last
// case shows the ten-pattern cap: of a to l, only a to j survive, in both the description and the
// pattern field.
TEST(FilterGrid, Cases) {
  const struct {
    std::vector<FilterRow> rows;
    std::string filter;
  } cases[] = {
      // A ';' at the very end stays on the last pattern.
      {{{"NC", "nc;"}}, "NC(*.nc;)|*.nc;"},
      // Trimmed; a row with only one of its two texts is dropped.
      {{{"  NC ", " nc "}, {"Half", ""}, {"", "txt"}, {"Text", "txt"}},
       "NC(*.nc)|*.nc|Text(*.txt)|*.txt"},
      // Nothing usable: the empty text (the settings then store All Files).
      {{{"", ""}}, ""},
      // At most ten patterns a row.
      {{{"Many", "a;b;c;d;e;f;g;h;i;j;k;l"}},
       "Many(*.a;*.b;*.c;*.d;*.e;*.f;*.g;*.h;*.i;*.j)|*.a;*.b;*.c;*.d;*.e;*.f;*.g;*.h;*.i;*.j"},
  };
  // The expected filter is streamed on failure so the failing case can be told apart.
  for (const auto& c : cases) EXPECT_EQ(RowsToFilter(c.rows), c.filter) << c.filter;
}

// Reading a stored filter strips the trailing blank and the bracketed list from the description,
// and "*." from each pattern. So "All Files (*.*)|*.*" gives the row {"All Files", "*"}, and
// "*.nc" gives "nc".
TEST(FilterGrid, ReadingTheStoredFilter) {
  EXPECT_EQ(FilterToRows("All Files (*.*)|*.*"), (std::vector<FilterRow>{{"All Files", "*"}}));
  EXPECT_EQ(FilterToRows(""), std::vector<FilterRow>{});
  // A hand-made '(' without ')' stays in the description.
  EXPECT_EQ(FilterToRows("NC (x|*.nc"), (std::vector<FilterRow>{{"NC (x", "nc"}}));
}

// One row A plus twelve rows T0 to T11 make thirteen stored pairs. FilterToRows hands back eleven
// of them, and storing those again keeps kFilterGridRows. The last checks put that at ten rows: A
// and T0 to T8 stay, and T9 is gone.
TEST(FilterGrid, TwelveTypesKeepTen) {
  std::vector<FilterRow> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({"T" + std::to_string(i), "e" + std::to_string(i)});
  const std::string filter = "A(*.a)|*.a|" + RowsToFilter(twelve);
  const std::vector<FilterRow> read = FilterToRows(filter);
  ASSERT_EQ(read.size(), 11u);  // what the grid is given; it shows ten
  const std::string stored = RowsToFilter(read);
  EXPECT_EQ(FilterToRows(stored).size(), size_t(kFilterGridRows));
  EXPECT_EQ(stored.find("T9"), std::string::npos);
  EXPECT_NE(stored.find("T8(*.e8)|*.e8"), std::string::npos);
}

// A change-word field reads as a letter and an optional number, and `starters` is the
// comment-starter set. A letter of '?' means the field has no word, and a found of false means the
// text starts with a starter or a digit. The number stops at the first non-digit, so "T05" gives 5
// and "H2.7" gives 2. ChangeWordText shows it back without leading zeros ("T5"), and number -1
// shows no digits.
TEST(ChangeWords, FieldTextAndWhatIsStored) {
  const std::string starters = "(%;:@[";
  const struct {
    const char* text;
    bool found;
    char letter;
    int number;
    const char* shownAgain;
  } cases[] = {
      {"T", true, 'T', -1, "T"},  {"T05", true, 'T', 5, "T5"}, {"M6", true, 'M', 6, "M6"},
      {"", true, '?', -1, ""},    {" T", true, '?', -1, ""},   {"D0", true, 'D', 0, "D0"},
      {"(T", false, '?', -1, ""}, {"5", false, '?', -1, ""},   {"H2.7", true, 'H', 2, "H2"},
  };
  for (const auto& c : cases) {
    const ChangeWord w = ParseChangeWordText(c.text, starters);
    EXPECT_EQ(w.found, c.found) << c.text;
    if (!w.found) continue;
    EXPECT_EQ(w.letter, c.letter) << c.text;
    EXPECT_EQ(w.number, c.number) << c.text;
    // A '?' letter is passed as 0, and letter 0 shows as the empty text.
    EXPECT_EQ(ChangeWordText(w.letter == '?' ? 0 : w.letter, w.number), c.shownAgain) << c.text;
  }
}

// FilterExtensions gathers the extensions from the pattern fields only, the fields after each '|'.
// It drops the "*." prefix and skips the "*" of "*.*". A trailing empty field adds nothing.
TEST(AddAll, ExtensionsOfTheFilter) {
  const struct {
    const char* filter;
    std::vector<std::string> extensions;
  } cases[] = {
      {"NC(*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*", {"nc", "tap"}},
      {"All Files (*.*)|*.*", {}},
      // The last pattern is taken whole (its last letter too).
      {"NC Programs(*.nc;*.tap)|*.nc;*.tap", {"nc", "tap"}},
      {"Text|*.txt|", {"txt"}},
      // Description fields are never collected.
      {"Use *.zzz here|*.abc", {"abc"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(FilterExtensions(c.filter), c.extensions) << c.filter;
}

// ReadExtensionItems gives one item per section of the option-set file, unchecked when Inactive is
// true. Here "nc" comes first and "old" second, which has no Inactive key and so reads checked. An
// item is built as {name, checked, removed}.
TEST(ExtensionItems, ApplyWritesInactiveAndErasesRemoved) {
  settings::OptionSets sets;
  sets.Ini().WriteString("nc", "ColorT", "255");
  sets.Ini().WriteBool("nc", "Inactive", true);
  sets.Ini().WriteString("old", "FontName", "Mono");
  std::vector<ExtensionItem> items = ReadExtensionItems(sets);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0].checked);
  EXPECT_TRUE(items[1].checked);
  items[0].checked = true;  // nc on again
  items[1].removed = true;  // old removed
  items.push_back({"Tap", true, false});
  items.push_back({"txt", false, false});
  // Apply writes Inactive 0 or 1 for every kept item and erases the section of each removed one.
  // It leaves other keys such as ColorT alone and creates sections for new names. FileTypes then
  // lists only the sets that are not inactive, so "txt" is missing.
  ApplyExtensionItems(sets, items);
  EXPECT_EQ(sets.Ini().ReadInteger("nc", "Inactive", -1), 0);
  EXPECT_EQ(sets.Ini().ReadString("nc", "ColorT", ""), "255");
  EXPECT_FALSE(sets.Ini().HasSection("old"));
  EXPECT_EQ(sets.Ini().ReadInteger("Tap", "Inactive", -1), 0);
  EXPECT_EQ(sets.Ini().ReadInteger("txt", "Inactive", -1), 1);
  EXPECT_EQ(sets.FileTypes(), (std::vector<std::string>{"nc", "Tap"}));
}

// Every test starts from default settings with one active "nc" set. RebuildFileTypes must run
// after the ini write so the type list contains "nc" before `doc` is bound to that extension.
class StoreOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    s.SetDefaults();
    s.FileTypeSets().Ini().WriteBool("nc", "Inactive", false);
    s.FileTypeSets().RebuildFileTypes();
    s.SetDocumentExtension(&doc, "nc");
  }
  // Only the address of `doc` is used, as the document pointer that selects the "nc" set. Passing
  // nullptr reads and writes the global values instead.
  settings::RegData s;
  DocTag doc{'d'};
};

// Reading the options and storing them unchanged must leave every value as it was. That covers the
// font, the filter rows, a Send To entry whose stored command is quoted, and the change letter.
// Font style 1 reads back as bold.
TEST_F(StoreOptions, ReadThenStoreChangesNothing) {
  s.SetFontSize(12, nullptr);
  s.SetFontStyle(1, nullptr);
  s.SetLocalMenuEntry(0, "Run Notepad,\"notepad.exe &fn\",Send to notepad,T");
  const std::vector<FilterRow> before = FilterToRows(s.GetFilter());
  EditorOptionsValues v = ReadEditorOptions(s, nullptr);
  EXPECT_EQ(v.fontSize, 12);
  EXPECT_TRUE(v.bold);
  StoreEditorOptions(s, v, nullptr);
  EXPECT_EQ(s.GetFontSize(nullptr), 12);
  EXPECT_EQ(s.GetFontStyle(nullptr), 1);
  EXPECT_EQ(FilterToRows(s.GetFilter()), before);
  const SendToEntry expected{"Run Notepad", "notepad.exe &fn", "Send to notepad", "T"};
  EXPECT_EQ(ParseSendToEntry(s.LocalMenuEntry(0)), expected);
  EXPECT_EQ(s.GetChangeLetter(0, nullptr), 'T');
}

// Option sets start off by default. Switching them on in the values and storing with a document
// sends that document's colour, comment starters and change words to the "nc" set, while the
// global text colour and change letter 'T' stay. An empty second change word stores letter 0 and
// number -1.
TEST_F(StoreOptions, SwitchingSetsOnStoresThisOkIntoTheFileTypeSet) {
  ASSERT_FALSE(s.GetUseEBO());
  EditorOptionsValues v = ReadEditorOptions(s, &doc);
  const int globalText = s.GetTextColor(nullptr);
  v.useEBO = true;
  v.textColor = kRed;
  v.commentStarters = ";";
  v.changeWords = {"M6", "", "S"};
  StoreEditorOptions(s, v, &doc);
  EXPECT_EQ(s.GetTextColor(nullptr), globalText);
  EXPECT_EQ(s.GetTextColor(&doc), kRed);
  EXPECT_EQ(s.FileTypeSets().Ini().ReadString("nc", "Comments", ""), ";");
  EXPECT_EQ(s.GetChangeLetter(0, &doc), 'M');
  EXPECT_EQ(s.GetChangeNumber(0, &doc), 6);
  EXPECT_EQ(s.GetChangeLetter(1, &doc), 0);
  EXPECT_EQ(s.GetChangeNumber(1, &doc), -1);
  EXPECT_EQ(s.GetChangeLetter(0, nullptr), 'T');
}

// StoreEditorOptions returns the toolbar bits it stored. The three flags set here give
// 0x4|0x8|0x20, which is 0x2C.
TEST_F(StoreOptions, OrderedStoreOfTheOtherPages) {
  EditorOptionsValues v = ReadEditorOptions(s, nullptr);
  v.filterRows = {{"NC", "nc"}};
  v.toolbarNone = true;
  v.showAuxToolbar = true;
  v.allowToolbarUpdate = true;
  v.tabComments = true;
  v.commentStarters = "(";
  v.warnNullRead = false;
  v.warnStats = true;
  v.highlightLetters = "X";
  v.letterColors[23] = kGreen;
  // The text "(F" starts with the starter '(', so it holds no word, and slot 1 keeps its stored
  // letter 'F'.
  v.changeWords = {"T05", "(F", "S"};  // no word in "(F": feed kept
  v.sendTo = {{"A", "a &fn", "", ""}, {"B", "b", "tip b", "T"}};
  const int bars = StoreEditorOptions(s, v, nullptr);
  EXPECT_EQ(bars, 0x4 | 0x8 | 0x20);
  EXPECT_EQ(s.GetToolbarOptions(), bars);
  EXPECT_EQ(s.GetFilter(), "NC(*.nc)|*.nc");
  // With tabComments on, a tab is stored after the typed starters, so "(" is stored as "(\t".
  EXPECT_EQ(s.GetCommentStarters(nullptr), "(\t");
  // With warnNullRead off, the lowest of the four warning bits is cleared, leaving 2|4|8.
  EXPECT_EQ(s.GetWarnInfo() & 0xF, 2 | 4 | 8);
  EXPECT_EQ(s.GetHighlightLetters(nullptr), "X");
  EXPECT_EQ(s.GetLetterColor(23, nullptr), kGreen);
  EXPECT_EQ(s.GetChangeNumber(0, nullptr), 5);
  EXPECT_EQ(s.GetChangeLetter(1, nullptr), 'F');
  EXPECT_EQ(s.LocalMenuCount(), 2);
  // The tooltip is quoted because it contains a blank. Only two entries were given, so slot 2 is
  // empty.
  EXPECT_EQ(s.LocalMenuEntry(1), "B,b,\"tip b\",T");
  EXPECT_TRUE(s.LocalMenuEntry(2).empty());
  // The empty grid stores the default filter.
  v.filterRows.assign(kFilterGridRows, {});
  StoreEditorOptions(s, v, nullptr);
  EXPECT_EQ(s.GetFilter(), settings::kDefaultFilter);
}

// On reading, an entry with no menu text is dropped and the later ones close the gap. "C" moves
// from slot 2 to index 1, and storing empties slot 2.
TEST_F(StoreOptions, EntryWithoutMenuTextIsDroppedAndTheRestMoveUp) {
  s.SetLocalMenuEntry(0, "A,a,,");
  s.SetLocalMenuEntry(1, ",lost,,");
  s.SetLocalMenuEntry(2, "C,c,tc,T");
  EditorOptionsValues v = ReadEditorOptions(s, nullptr);
  ASSERT_EQ(v.sendTo.size(), 2u);
  EXPECT_EQ(v.sendTo[1], (SendToEntry{"C", "c", "tc", "T"}));
  StoreEditorOptions(s, v, nullptr);
  EXPECT_EQ(s.LocalMenuEntry(1), "C,c,tc,T");
  EXPECT_TRUE(s.LocalMenuEntry(2).empty());
}

// JoinSendToEntry quotes a field that holds a blank, a comma or a quote, and doubles any inner
// quote. An empty field between commas is written as nothing. JoinCommaText of a single empty
// field gives "" in quotes, so that field is not lost entirely.
TEST(SendToEntries, CommaFormRoundTrips) {
  const std::string stored = "Run Notepad,\"notepad.exe &fn\",Send to notepad,T";
  const SendToEntry e = ParseSendToEntry(stored);
  EXPECT_EQ(e, (SendToEntry{"Run Notepad", "notepad.exe &fn", "Send to notepad", "T"}));
  // Parts with blanks come back quoted: the stored text reads back the same.
  EXPECT_EQ(ParseSendToEntry(JoinSendToEntry(e)), e);
  EXPECT_EQ(JoinSendToEntry(e), "\"Run Notepad\",\"notepad.exe &fn\",\"Send to notepad\",T");
  const SendToEntry odd{"a,b", "say \"hi\"", "", ""};
  EXPECT_EQ(JoinSendToEntry(odd), "\"a,b\",\"say \"\"hi\"\"\",,");
  EXPECT_EQ(ParseSendToEntry(JoinSendToEntry(odd)), odd);
  EXPECT_EQ(JoinCommaText({""}), "\"\"");
}

// The single-copy flag is on for "T" and "Yes", and off for "F" and for the empty text.
TEST(SendToEntries, SingleCopyFlag) {
  EXPECT_TRUE(SingleCopyFlagOn("T"));
  EXPECT_TRUE(SingleCopyFlagOn("Yes"));
  EXPECT_FALSE(SingleCopyFlagOn("F"));
  EXPECT_FALSE(SingleCopyFlagOn(""));
}

// SendToLaunchOf splits the command into a program and its arguments without a shell. The first
// "&fn" is replaced by the path as one whole argument, even when the path holds quotes, a newline
// or shell characters. Quotes around "&fn" and around a program with blanks are removed. With an
// empty path, a lone marker vanishes but "--file=" keeps its text.
TEST(SendToCommands, ThePathIsOneWholeArgument) {
  const QString nasty = "/nc/it's \"x\" $HOME;rm -rf ~\n`id`.nc";
  const struct {
    QString command, path, program;
    QStringList arguments;
  } cases[] = {
      {"editor &fn", "/nc/part one.nc", "editor", {"/nc/part one.nc"}},
      {"editor \"&fn\"", "/nc/part one.nc", "editor", {"/nc/part one.nc"}},
      {"editor &fn", nasty, "editor", {nasty}},
      {"\"/opt/my tools/view\" -r --file=&fn -q",
       "/a b.nc",
       "/opt/my tools/view",
       {"-r", "--file=/a b.nc", "-q"}},
      // Untitled: the marker goes.
      {"notepad.exe &fn", "", "notepad.exe", {}},
      {"view --file=&fn", "", "view", {"--file="}},
      // Only the first marker; none in the program word.
      {"cmp &fn &fn", "/a", "cmp", {"/a", "&fn"}},
      {"&fn x", "/a", "&fn", {"x"}},
      {"", "/a", "", {}},
      {"   ", "/a", "", {}},
  };
  for (const auto& c : cases) {
    const SendToLaunch launch = SendToLaunchOf(c.command, c.path);
    EXPECT_EQ(launch.program, c.program) << c.command.toStdString();
    EXPECT_EQ(launch.arguments, c.arguments) << c.command.toStdString();
  }
  // A command ending in a slash or backslash counts as a folder.
  EXPECT_TRUE(IsFolderCommand("/srv/archive/"));
  EXPECT_TRUE(IsFolderCommand("C:\\Archive\\"));
  EXPECT_FALSE(IsFolderCommand("editor &fn"));
}

// RequestSettingsReset writes a marker key under kKey. The false and true calls together leave
// both kKey+"REM" and kKey+"REMEX". The registry file is then read back through a fresh
// RegistryStore.
TEST(Resets, MarkerKeyIsWrittenAndFailureIsTold) {
  QTemporaryDir dir;
  const QString store = dir.filePath("registry.reg");
  QString error;
  ASSERT_TRUE(RequestSettingsReset(store, kKey, false, &error));
  ASSERT_TRUE(RequestSettingsReset(store, kKey, true, &error));
  platform::RegistryStore read(store);
  ASSERT_TRUE(read.Load());
  EXPECT_TRUE(read.KeyExists(std::string(kKey) + "REM"));
  EXPECT_TRUE(read.KeyExists(std::string(kKey) + "REMEX"));
  // A store in a folder that is a file cannot be written.
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  error.clear();
  EXPECT_FALSE(RequestSettingsReset(dir.filePath("blocker/registry.reg"), kKey, false, &error));
  EXPECT_FALSE(error.isEmpty());
}

// ReplaceWithCopy returns false with an error when the source is missing, and the target keeps its
// bytes. After a real copy the target holds the source's bytes. The folder then has exactly one
// file, so no side file is left behind.
TEST(Resets, ReferenceFileIsReplacedOnlyByACompleteCopy) {
  QTemporaryDir dir;
  const QString source = dir.filePath("dist.rtf");
  const QString target = dir.filePath("user/ref.rtf");
  QDir().mkpath(dir.filePath("user"));
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("user's own notes");
  }
  QString error;
  // A missing source leaves the user's file as it was.
  EXPECT_FALSE(ReplaceWithCopy(source, target, &error));
  EXPECT_FALSE(error.isEmpty());
  QFile check(target);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("user's own notes"));
  check.close();
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 shipped}");
  }
  ASSERT_TRUE(ReplaceWithCopy(source, target, &error));
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("{\\rtf1 shipped}"));
  EXPECT_EQ(QDir(dir.filePath("user")).entryList(QDir::Files).size(), 1);
}

// The test starts a real "sleep" process and skips when the system has none. ProgramIsRunning must
// find it both by bare name and by the program part that SendToProgram takes from a "&fn" command.
// The process is killed and waited for so it does not outlive the test.
TEST(SendToCommands, SingleCopyTestFindsARunningProgram) {
  const QString sleeper = QStandardPaths::findExecutable("sleep");
  if (sleeper.isEmpty()) GTEST_SKIP() << "no sleep program";
  QProcess running;
  running.start(sleeper, {"30"});
  ASSERT_TRUE(running.waitForStarted());
  EXPECT_TRUE(ProgramIsRunning("sleep"));
  EXPECT_TRUE(ProgramIsRunning(SendToProgram(sleeper + " &fn")));
  running.kill();
  running.waitForFinished();
  EXPECT_FALSE(ProgramIsRunning("/no/such/program"));
  EXPECT_FALSE(ProgramIsRunning(""));
}
