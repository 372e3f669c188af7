// Help contexts and file names, the rich-text reader, the reference file's
// line rules and search list, the About box's size and the related-files
// search: everything of help and related files that needs no window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/comma_text.h"
#include "shell/help/about_layout.h"
#include "shell/help/help_contexts.h"
#include "shell/help/reference_terms.h"
#include "shell/help/rtf_reader.h"
#include "shell/related_files.h"

using namespace corvelle;
using namespace corvelle::help;

namespace {

// Root of the shipped help pages, reached from the test data folder two levels up; each help file
// name used below is a folder here that holds HTML pages.
const std::string kHelpData = std::string(CORVELLE_TEST_DATA) + "/../../data/help/";

// --- help contexts ------------------------------------------------------------------

TEST(HelpFiles, NamesFollowTheProgramAndTheMode) {
  // Each case gives a program path, whether it runs in view mode, and the expected main and DNC
  // help paths. For example, "/opt/c/dravon.bin" gives "/opt/c/dravon.chm", so the program's own
  // suffix is replaced rather than added to. The "c-9.0" case shows that a dot in a folder name is
  // not taken as a suffix. View mode inserts "v" before ".chm", and the DNC name then inserts "d",
  // so "dravonv.chm" becomes "dravonvd.chm".
  struct Case {
    const char* program;
    bool view;
    const char* main;
    const char* dnc;
  } cases[] = {
      {"/opt/corvelle/dravon", false, "/opt/corvelle/dravon.chm", "/opt/corvelle/dravond.chm"},
      {"/opt/corvelle/dravon", true, "/opt/corvelle/dravonv.chm", "/opt/corvelle/dravonvd.chm"},
      {"/opt/c-9.0/dravon", false, "/opt/c-9.0/dravon.chm", "/opt/c-9.0/dravond.chm"},
      {"/opt/c/dravon.bin", false, "/opt/c/dravon.chm", "/opt/c/dravond.chm"},
  };
  // DncHelpFile is given the main help name, not the program path, so the DNC name is always
  // derived from whatever MainHelpFile produced.
  for (const Case& c : cases) {
    const std::string main = MainHelpFile(c.program, c.view);
    EXPECT_EQ(main, c.main) << c.program;
    EXPECT_EQ(DncHelpFile(main), c.dnc) << c.program;
  }
}

TEST(HelpFiles, RequestsGoToTheMainOrTheDncHelp) {
  const std::string main = "/p/dravon.chm";
  // ResolveHelpRequest maps a help command and context to a file. The two context commands with a
  // main-help context go to the main file and count as handled. Any DNC context goes to the DNC
  // file but is not handled. Any other command on a main-help context yields no file at all.
  struct Case {
    int command;
    int context;
    const char* file;
    bool handled;
  } cases[] = {
      {kHelpContextCommand, kFileTypeOptionSets, "/p/dravon.chm", true},
      {kHelpContextPopupCommand, kMainWindow, "/p/dravon.chm", true},
      {kHelpContextCommand, kDnc, "/p/dravond.chm", false},
      {99, kDnc, "/p/dravond.chm", false},  // any request of the DNC help
      {99, kMainWindow, "", false},         // other requests of the main help: nothing
  };
  for (const Case& c : cases) {
    const HelpTarget target = ResolveHelpRequest(c.command, c.context, main);
    EXPECT_EQ(target.file, c.file) << c.command << " " << c.context;
    // When no file is chosen, the context comes back as 0; otherwise the request's context passes
    // through unchanged.
    EXPECT_EQ(target.context, target.file.empty() ? 0 : c.context);
    EXPECT_EQ(target.handled, c.handled) << c.command << " " << c.context;
  }
}

TEST(HelpFiles, EveryContextHasItsOwnPageInItsHelpFolder) {
  // Every named context, main and DNC alike; each must have a page, and no two may share a page
  // file.
  const int contexts[] = {kMainWindow,         kAsciiAndAbsInc,   kFindReplace,   kTextCommands,
                          kCalculators,        kAnalysis,         kSearchInFiles, kCompare,
                          kBackplot,           kEditorOptions,    kBackplotSetup, kRelatedFiles,
                          kFileTypeOptionSets, kPrinterSelection, kDnc,           kDncCommands};
  std::vector<std::string> files;
  for (int context : contexts) {
    const HelpPage* page = HelpPageFor(context);
    ASSERT_NE(page, nullptr) << context;
    EXPECT_EQ(page->context, context);
    // Contexts numbered at or above kFirstDncContext live in the DNC help folder; all lower ones
    // live in the main help folder.
    const std::string folder = context >= kFirstDncContext ? "dravond.chm/" : "dravon.chm/";
    const QString path = QString::fromStdString(kHelpData + folder + std::string(page->file));
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    // Each page is compared with every page already seen, so a duplicate file name fails on the
    // later context.
    for (const std::string& other : files) EXPECT_NE(other, page->file) << context;
    files.emplace_back(page->file);
  }
  // A number with no page gives null rather than a fallback page.
  EXPECT_EQ(HelpPageFor(12345), nullptr);
  EXPECT_EQ(HelpPageFor(kFileTypeOptionSets)->file, "file_type_options.html");
  // Each of the three help folders, including the view-mode one, needs an index page, which serves
  // as Contents.
  for (const char* folder : {"dravon.chm", "dravonv.chm", "dravond.chm"}) {
    const QString index = QString::fromStdString(kHelpData + folder + "/index.html");
    EXPECT_TRUE(QFileInfo(index).isFile()) << folder;
  }
}

// --- the rich-text reader ---------------------------------------------------------------

std::vector<std::string> Texts(const std::vector<RtfParagraph>& lines) {
  // Flattens each paragraph to its plain text, so cases can be compared against simple string
  // lists.
  std::vector<std::string> texts;
  for (const RtfParagraph& line : lines) texts.push_back(line.Text());
  return texts;
}

TEST(RtfReader, ParagraphsAndSkippedTables) {
  struct Case {
    const char* name;
    const char* rtf;
    std::vector<std::string> lines;
  } cases[] = {
      {"tables skipped",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0;}\\f0 A\\par B\\par}",
       {"A", "B"}},
      {"line break", "{\\rtf1 one\\line two}", {"one", "two"}},
      {"escapes", "{\\rtf1 \\{x\\}\\\\ caf\\'e9}", {"{x}\\ caf\xC3\xA9"}},
      {"unicode with fallback",
       "{\\rtf1\\uc1 \\u8364?5}",
       {"\xE2\x82\xAC"
        "5"}},
      {"optional destination", "{\\rtf1 {\\*\\generator Tool;}G54\\par}", {"G54"}},
      {"blank after word eaten", "{\\rtf1\\b bold\\b0  x}", {"bold x"}},
      {"raw line breaks ignored", "{\\rtf1 G5\r\n4\\par}", {"G54"}},
      {"empty", "{\\rtf1 }", {""}},
      {"plain text CR LF", "T:G54\r\nG54 work offset\r\n", {"T:G54", "G54 work offset"}},
      {"plain text LF", "a\nb", {"a", "b"}},
  };
  // The case name is streamed into the failure message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(Texts(ReadRtf(c.rtf)), c.lines) << c.name;
}

TEST(RtfReader, BoldItalicAndSizeFollowTheGroups) {
  // \fs20 sets the size for the whole line. The group {\b\fs32 B} makes B bold at 32, and its
  // closing brace restores plain text at 20. Bold set outside a group lasts until \b0. \plain
  // clears bold and italic and sets the size to 24, not back to the earlier 20.
  const auto lines = ReadRtf("{\\rtf1\\fs20 a{\\b\\fs32 B}{\\i c}\\b d\\b0\\i e\\plain f}");
  ASSERT_EQ(lines.size(), 1u);
  // Each run holds its text, bold, italic and size; adjacent text with the same format forms one
  // run.
  const std::vector<RtfRun> expected = {{"a", false, false, 20}, {"B", true, false, 32},
                                        {"c", false, true, 20},  {"d", true, false, 20},
                                        {"e", false, true, 20},  {"f", false, false, 24}};
  EXPECT_EQ(lines[0].runs, expected);
}

TEST(RtfReader, BrokenInputEndsWithoutHarm) {
  for (const char* bad : {"{\\rtf1 {{{{ a", "{\\rtf1 }}}} b", "{\\rtf1 \\'", "{\\rtf1 \\'zz c",
                          "{\\rtf1 \\u", "{\\rtf1 \\fs-5 d", "{\\rtf1 \\"}) {
    EXPECT_NO_THROW(ReadRtf(bad)) << bad;
  }
  // Groups left open are closed at the end of input. The blank after a brace is text, not a
  // delimiter, so the line is " a".
  EXPECT_EQ(Texts(ReadRtf("{\\rtf1 {{{{ a")), std::vector<std::string>{" a"});
}

// --- the reference file's line rules and search list ----------------------------------------

TEST(ReferenceTerms, TermLinesShowWithoutTheirPrefixAndNotesVanish) {
  // Lines starting with "//" are notes and are removed. A leading "T:" marks a term and is
  // stripped from what shows. A bare "T:" has no term after it, so it stays as written.
  auto lines = ReadRtf(
      "{\\rtf1 // a note\\par {\\b T:G54}\\par Work offset\\par // another\\par // and one more"
      "\\par T:\\par T:g54\\par T:M30\\par}");
  // The rules edit the paragraphs in place and return the search list. The recent list
  // {"m30","G1"} comes first. The file's terms G54, g54 and M30 follow, compared without case, so
  // M30 is dropped against m30 and g54 against G54.
  const auto list = ApplyReferenceLineRules(lines, {"m30", "G1"});
  EXPECT_EQ(Texts(lines), (std::vector<std::string>{"G54", "Work offset", "T:", "g54", "M30"}));
  // The recent searches first, then the file's terms, each once whatever its case.
  EXPECT_EQ(list, (std::vector<std::string>{"m30", "G1", "G54"}));
  // The shown term keeps its bold.
  EXPECT_TRUE(lines[0].runs[0].bold);
}

TEST(ReferenceTerms, RecentSearchesMoveToTheTopWithinTheirLimit) {
  // AddRecentSearch puts a search at the front and removes any entry equal to it without case.
  // That is why "g1" replaces the file term "G1" instead of appearing beside it.
  const std::vector<std::string> fileTerms = {"G0", "G1"};
  std::vector<std::string> list = {"G0", "G1"};
  AddRecentSearch(list, "g1", fileTerms);
  EXPECT_EQ(list, (std::vector<std::string>{"g1", "G0"}));
  list = fileTerms;
  // Thirty searches against a limit of kRecentSearchLimit. S0 to S4 go and S5 stays, so only the
  // newest searches survive, while both file terms are kept on top of the limit.
  for (int n = 0; n < 30; ++n) AddRecentSearch(list, "S" + std::to_string(n), fileTerms);
  EXPECT_EQ(list.size(), kRecentSearchLimit + fileTerms.size());
  EXPECT_EQ(list.front(), "S29");
  // The oldest searches went; the file's terms stay.
  EXPECT_EQ(std::count(list.begin(), list.end(), "S4"), 0);
  EXPECT_EQ(std::count(list.begin(), list.end(), "S5"), 1);
  EXPECT_EQ(std::count(list.begin(), list.end(), "G0"), 1);
}

TEST(ReferenceTerms, StoredListRoundTrips) {
  // Items holding a comma, quotes and an empty last item must survive a join and split; plain
  // items join with bare commas.
  const std::vector<std::string> list = {"G54", "tool change", "a,b", "say \"hi\"", ""};
  EXPECT_EQ(JoinCommaText({"G54", "M30"}), "G54,M30");
  EXPECT_EQ(platform::SplitCommaText(JoinCommaText(list)), list);
}

// --- the About box ------------------------------------------------------------------------

TEST(AboutLayout, SizeFollowsTheDistributorPicture) {
  // A picture narrower than the default width of 320 keeps that width and places the picture at
  // left 58, both for 200 and 201 wide. The height is the picture plus kDistributorPanelHeight
  // plus 20. A 400-wide picture widens the box to picture plus 10, with 10 below instead of 20. A
  // picture near the screen size is capped at the screen less 100 each way.
  constexpr int kScreenW = 1600, kScreenH = 1200;
  struct Case {
    bool picture;
    int w, h;
    int width, height, left;
  } cases[] = {
      {false, 0, 0, 320, 255, 0},
      {true, 200, 100, 320, 100 + kDistributorPanelHeight + 20, 58},
      {true, 201, 40, 320, 40 + kDistributorPanelHeight + 20, 58},
      {true, 400, 150, 410, kDistributorPanelHeight + 150 + 10, 0},
      {true, 1550, 1100, kScreenW - 100, kScreenH - 100, 0},
  };
  for (const Case& c : cases) {
    const AboutSize size = AboutBoxSize(c.picture, c.w, c.h, kScreenW, kScreenH);
    EXPECT_EQ(size.width, c.width) << c.w;
    EXPECT_EQ(size.height, c.height) << c.w;
    EXPECT_EQ(size.pictureLeft, c.left) << c.w;
  }
}

// --- related files -----------------------------------------------------------------------

class RelatedFilesTest : public ::testing::Test {
 protected:
  // Creates any missing parent folders and writes a small file. The owner-execute bit is added
  // after closing, so the write itself uses the default permissions.
  void Touch(const QString& name, bool executable = false) {
    const QString path = dir_.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x\n");
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  }
  // Absolute path inside this test's temporary folder.
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Turns results into paths relative to the temporary folder, so expectations do not depend on
  // where that folder is.
  QStringList Names(const QStringList& paths) const {
    QStringList names;
    for (const QString& p : paths) names << QDir(dir_.path()).relativeFilePath(p);
    return names;
  }
  // Each test gets a fresh folder, removed when the fixture is destroyed.
  QTemporaryDir dir_;
};

TEST_F(RelatedFilesTest, SameFolderListedExtensionsNeverItself) {
  // PART12 and PART2 check that only the exact base name matches; .doc is not among the listed
  // extensions.
  for (const char* name : {"nc/PART1.NC", "nc/PART1.lst", "nc/PART1.txt", "nc/PART1.doc",
                           "nc/PART12.txt", "nc/PART2.txt"})
    Touch(name);
  // The settings are the semicolon-separated extensions, the set folder and the option bits.
  const RelatedFileSettings lstTxt{"lst;txt", "", kRelatedSameFolder};
  // Results come back in name order, and the program file itself is never listed.
  EXPECT_EQ(Names(FindRelatedFiles(Path("nc/PART1.NC"), false, lstTxt)),
            (QStringList{"nc/PART1.lst", "nc/PART1.txt"}));
  // Any extension: everything named PART1 but the program.
  const RelatedFileSettings any{"lst", "", kRelatedSameFolder | kRelatedAnyExtension};
  EXPECT_EQ(Names(FindRelatedFiles(Path("nc/PART1.NC"), false, any)),
            (QStringList{"nc/PART1.doc", "nc/PART1.lst", "nc/PART1.txt"}));
  // Letter case of the extensions does not matter; a pattern listed twice finds once.
  const RelatedFileSettings upper{"LST;lst", "", kRelatedSameFolder};
  // "LST" and "lst" find the same file once, so matching ignores case and removes duplicates.
  EXPECT_EQ(Names(FindRelatedFiles(Path("nc/PART1.NC"), false, upper)),
            QStringList{"nc/PART1.lst"});
}

TEST_F(RelatedFilesTest, PatternsKeepInnerBlanks) {
  // Blanks at both ends of the whole string are trimmed, but blanks next to a separator stay
  // inside the pattern. Empty items between semicolons are kept, the empty item after a trailing
  // semicolon is not, an all-blank string gives no patterns, and any-extension always gives "*".
  const RelatedFileSettings blanks{"  lst ; txt  ", "", 0};
  EXPECT_EQ(RelatedPatterns(blanks), (QStringList{"lst ", " txt"}));
  EXPECT_EQ(RelatedPatterns({"lst;;txt;", "", 0}), (QStringList{"lst", "", "txt"}));
  EXPECT_EQ(RelatedPatterns({"   ", "", 0}), QStringList{});
  EXPECT_EQ(RelatedPatterns({"", "", kRelatedAnyExtension}), QStringList{"*"});
}

TEST_F(RelatedFilesTest, SetFolderWithSubfoldersAndNothingToSearch) {
  // Files at three depths, in a hidden folder and in the program's own folder, to see which ones
  // each setting reaches.
  for (const char* name : {"sheets/PART1.txt", "sheets/a/PART1.txt", "sheets/a/b/PART1.lst",
                           "sheets/.hidden/PART1.txt", "nc/PART1.NC", "nc/PART1.txt"})
    Touch(name);
  // With a set folder and no option bits, only files directly in that folder count; the program's
  // own folder is not searched.
  RelatedFileSettings settings{"txt;lst", Path("sheets"), 0};
  EXPECT_EQ(Names(FindRelatedFiles(Path("nc/PART1.NC"), false, settings)),
            QStringList{"sheets/PART1.txt"});
  // The options are replaced, not added to, so same-folder stays off. Subfolders are walked to any
  // depth, parents come before children, and the hidden folder is left out.
  settings.options = kRelatedSubfolders;
  EXPECT_EQ(Names(FindRelatedFiles(Path("nc/PART1.NC"), false, settings)),
            (QStringList{"sheets/PART1.txt", "sheets/a/PART1.txt", "sheets/a/b/PART1.lst"}));
  // A link back up the tree is walked once.
  ASSERT_TRUE(QFile::link(Path("sheets"), Path("sheets/a/loop")));
  EXPECT_EQ(FindRelatedFiles(Path("nc/PART1.NC"), false, settings).size(), 3);
  // Nothing to search: no folder set, an untitled program in its own folder,
  // a missing folder, no extensions.
  EXPECT_TRUE(FindRelatedFiles(Path("nc/PART1.NC"), false, {"txt", "", 0}).isEmpty());
  // The second argument marks an untitled program, which has no folder of its own to search.
  EXPECT_TRUE(FindRelatedFiles("^~^1", true, {"txt", "", kRelatedSameFolder}).isEmpty());
  EXPECT_TRUE(FindRelatedFiles(Path("nc/PART1.NC"), false, {"txt", Path("none"), 0}).isEmpty());
  EXPECT_TRUE(FindRelatedFiles(Path("nc/PART1.NC"), false, {"", "", kRelatedSameFolder}).isEmpty());
}

TEST_F(RelatedFilesTest, DesktopOpensOnlyPlainFilesOfListedExtensions) {
  // A plain text file, a script, an executable file with a listed extension, and a file whose
  // extension is not listed.
  Touch("PART1.txt");
  Touch("PART1.sh");
  Touch("PART1.lst", true);
  Touch("PART1.doc");
  const RelatedFileSettings settings{"txt;sh;lst", "", kRelatedSameFolder | kRelatedUseDesktop};
  EXPECT_TRUE(MayOpenWithDesktop(Path("PART1.txt"), settings));
  EXPECT_FALSE(MayOpenWithDesktop(Path("PART1.sh"), settings));   // a script
  EXPECT_FALSE(MayOpenWithDesktop(Path("PART1.lst"), settings));  // executable
  EXPECT_FALSE(MayOpenWithDesktop(Path("PART1.doc"), settings));  // not listed
  RelatedFileSettings any = settings;
  any.options |= kRelatedAnyExtension;
  // With any-extension on, nothing is passed to the desktop, even a listed plain text file.
  EXPECT_FALSE(MayOpenWithDesktop(Path("PART1.txt"), any));
  // IsThisProgram takes a desktop entry name and recognises this program's own entries, so related
  // files that would reopen this program open in a window instead.
  EXPECT_TRUE(IsThisProgram("corvelle-editor.desktop"));
  EXPECT_TRUE(IsThisProgram("dravon.desktop"));
  EXPECT_FALSE(IsThisProgram("org.gnome.TextEditor.desktop"));
}

}  // namespace
