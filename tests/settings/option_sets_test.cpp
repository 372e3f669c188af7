// Which value is in force: the per-file-type option set of the document's
// extension or the global value, and the quirks of single accessors.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/atomic_file_writer.h"
#include "shell/settings/reg_data.h"

namespace corvelle::settings {
namespace {

class OptionSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_.SetDefaults();
    ASSERT_TRUE(data_.FileTypeSets().Load(CORVELLE_TEST_DATA "/settings/option_sets.ini"));
    data_.SetUseEBO(true);
    data_.SetDocumentExtension(&part_, "NC");
    data_.SetDocumentExtension(&notes_, "txt");
    data_.SetDocumentExtension(&untitled_, "");
    data_.SetDocumentExtension(&tap_, "TAP");
  }
  const OptionSets::Section& Nc() { return *data_.FileTypeSets().Ini().FindSection("nc"); }

  RegData data_;
  // Document windows stand for themselves by address only.
  int part_ = 0, notes_ = 0, untitled_ = 0, tap_ = 0, stranger_ = 0;
};

TEST_F(OptionSetsTest, ActiveListHoldsTheSectionsNotMarkedInactive) {
  EXPECT_EQ(data_.FileTypeSets().FileTypes(), (std::vector<std::string>{"nc", "tap"}));
  EXPECT_TRUE(data_.FileTypeSets().IsActiveFileType("NC"));
  EXPECT_FALSE(data_.FileTypeSets().IsActiveFileType("txt"));
}

TEST_F(OptionSetsTest, SetterWritesTheSectionInForceOnly) {
  data_.SetTextColor(0x00FF00, &part_);
  EXPECT_EQ(Nc().ReadInteger("ColorT", 0), 0x00FF00);
  EXPECT_EQ(data_.Values().ColorT, kClWindowText);
  EXPECT_EQ(data_.GetTextColor(&part_), 0x00FF00);
  // No set in force: inactive section, untitled, no window, a window never described.
  for (DocumentId other :
       {DocumentId(&notes_), DocumentId(&untitled_), DocumentId(nullptr), DocumentId(&stranger_)}) {
    EXPECT_EQ(data_.GetTextColor(other), kClWindowText);
  }
  data_.SetTextColor(0x10, &notes_);
  EXPECT_EQ(data_.Values().ColorT, 0x10);
  EXPECT_EQ(data_.FileTypeSets().Ini().ReadInteger("TXT", "ColorT", 0), 7);
  EXPECT_EQ(Nc().ReadInteger("ColorT", 0), 0x00FF00);
}

TEST_F(OptionSetsTest, WithTheSetsOffEveryDocumentGetsTheGlobalValues) {
  data_.SetUseEBO(false);
  EXPECT_EQ(data_.GetTextColor(&part_), kClWindowText);
  data_.SetTextColor(0x42, &part_);
  EXPECT_EQ(data_.Values().ColorT, 0x42);
  EXPECT_EQ(Nc().ReadInteger("ColorT", 0), 255);
}

TEST_F(OptionSetsTest, MissingKeysFollowTheGlobalValue) {
  EXPECT_EQ(data_.GetBackgroundColor(&part_), kClWindow);
  data_.SetBackgroundColor(0x123, nullptr);
  EXPECT_EQ(data_.GetBackgroundColor(&part_), 0x123);
  EXPECT_FALSE(Nc().Has("ColorB"));  // a getter never creates a key
  // A value that is no integer reads as the default.
  EXPECT_EQ(data_.GetBackgroundColor(&tap_), 0x123);
  EXPECT_EQ(data_.GetLetterColor(3, &part_), 65280);
  EXPECT_EQ(data_.GetLetterColor(4, &part_), kClWindowText);
}

TEST_F(OptionSetsTest, ChangeWordsHaveTheirOwnDefaultsInASet) {
  const std::array<char, 3> letters{'M', 'E', 'R'};
  const std::array<int, 3> numbers{6, 2, 3};
  for (int kind = 0; kind < 3; ++kind) {
    data_.SetChangeLetter(kind, letters[kind], nullptr);
    data_.SetChangeNumber(kind, numbers[kind], nullptr);
  }
  EXPECT_EQ(data_.GetChangeLetter(0, &part_), 'T');  // missing: the usual letter
  EXPECT_EQ(data_.GetChangeLetter(1, &part_), 0);    // "?": no letter
  EXPECT_EQ(data_.GetChangeNumber(1, &part_), -1);   // missing: any number
  EXPECT_EQ(data_.GetChangeLetter(0, &tap_), 0);     // empty: no letter
  EXPECT_EQ(data_.GetChangeLetter(2, &tap_), 'T');   // first character
  EXPECT_EQ(data_.GetChangeNumber(2, &tap_), 4);
  EXPECT_EQ(data_.GetChangeLetter(7, &tap_), 'T');  // any other kind is the speed change
  EXPECT_EQ(data_.GetChangeLetter(1, nullptr), 'E');
  data_.SetChangeLetter(1, '?', nullptr);
  EXPECT_EQ(data_.GetChangeLetter(1, nullptr), 0);
  data_.SetChangeLetter(1, 'Q', &part_);
  EXPECT_EQ(Nc().ReadString("CL1", ""), "Q");
}

TEST_F(OptionSetsTest, TextsAndFontName) {
  EXPECT_EQ(data_.GetCommentStarters(&part_), "(;\t");  // the TAB survives the file
  data_.SetFontName("Courier New", nullptr);
  EXPECT_EQ(data_.GetFontName(&part_), "Courier New");  // empty counts as missing
  data_.SetFontName("Mono", &part_);
  EXPECT_EQ(data_.GetFontName(&part_), "Mono");
  data_.SetHighlightLetters("", &part_);
  data_.SetHighlightLetters("XYZ", nullptr);
  EXPECT_EQ(data_.GetHighlightLetters(&part_), "");  // other texts: empty is a value
}

TEST_F(OptionSetsTest, NumbersFlagsAndEndOfBlock) {
  data_.SetReseqInfo(5, "2", nullptr);  // the global flags count only as 1
  EXPECT_FALSE(data_.GetReseqInfo5(&notes_));
  EXPECT_TRUE(data_.GetReseqInfo5(&part_));
  data_.SetReseqInfo0("25", &part_);
  data_.SetReseqInfo1("x", &notes_);
  EXPECT_EQ(Nc().ReadInteger("ReseqInfo0", 0), 25);
  EXPECT_EQ(data_.Values().Reseq[1], 0);
  data_.SetEOBChar(static_cast<char>(164), &part_);
  EXPECT_EQ(Nc().ReadString("EOBChar", ""), "-92");
  EXPECT_EQ(data_.GetEOBChar(&part_) & 0xFF, 164);

  int v0, v1, v3;
  bool v2, v4, v5;
  data_.GetConvertDialogData(&part_, &v0, &v1, &v2, &v3, &v4, &v5);
  EXPECT_EQ(v3, 2);
  data_.SetConvertDialogData(&part_, 5, 6, true, 1, true, true);
  EXPECT_EQ(data_.Values().ConvertDlg, (std::array<int, 6>{5, 6, 1, 0, 0, 1}));
  EXPECT_EQ(Nc().ReadInteger("ConvertDialogData4", 0), 1);
}

TEST_F(OptionSetsTest, AnswersFollowRenamesAndTheActiveList) {
  EXPECT_EQ(data_.GetTextColor(&part_), 255);
  data_.SetDocumentExtension(&part_, "txt");  // saved under another name
  EXPECT_EQ(data_.GetTextColor(&part_), kClWindowText);
  data_.SetDocumentExtension(&part_, "nc");
  EXPECT_EQ(data_.GetTextColor(&part_), 255);

  // Inactive, then active again: the keys come back into force.
  data_.FileTypeSets().Ini().WriteBool("nc", "Inactive", true);
  data_.FileTypeSets().RebuildFileTypes();
  EXPECT_EQ(data_.GetTextColor(&part_), kClWindowText);
  data_.FileTypeSets().Ini().WriteBool("nc", "Inactive", false);
  data_.FileTypeSets().RebuildFileTypes();
  EXPECT_EQ(data_.GetTextColor(&part_), 255);

  data_.FileTypeSets().Ini().EraseSection("NC");
  EXPECT_EQ(data_.GetTextColor(&part_), kClWindowText);
  data_.ForgetDocument(&part_);
  EXPECT_EQ(data_.FileTypeSets().DocumentExtension(&part_), "");
}

TEST(OptionSetsFile, ResetEmptiesTheFileOnDiskAndAnUnreadableFileIsLeftAlone) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/dravonebo.ini";
  ASSERT_TRUE(platform::WriteFileAtomically(path, "[nc]\nColorT=1\n"));
  OptionSets sets;
  ASSERT_TRUE(sets.Load(path));
  ASSERT_TRUE(sets.EraseAllAndSave());
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(path, &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(sets.FileTypes().empty());

  // A folder where the file should be cannot be read: nothing is written over it.
  const QString folder = dir.path() + "/folder.ini";
  ASSERT_TRUE(QDir().mkdir(folder));
  OptionSets broken;
  EXPECT_FALSE(broken.Load(folder));
  broken.Ini().WriteInteger("nc", "ColorT", 5);
  QString error;
  EXPECT_FALSE(broken.Save(&error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace corvelle::settings
