/*
 * Tests an INI store that loads from text or a file, looks up section and key names without regard
 * to case, and writes text back byte for byte. Names keep the spelling and order in which they
 * first appear, and a later header or key spelled another way joins the first one. Saving goes
 * through the atomic file writer, and the saved bytes are read back raw to check the exact layout.
 * Any write that would read back as something else is refused, and a refused write leaves nothing
 * behind. Names are compared case-blind with the Windows-1252 letters.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/atomic_file_writer.h"

namespace corvelle::platform {
namespace {

TEST(IniFile, NamesIgnoreCaseAndKeepTheirSpellingAndOrder) {
  IniFile ini;
  // The text mixes CR LF and LF breaks. It has a line before any section, blanks around a key and
  // around '=', a trailing tab in a value, a remark, a key without '=', and a second "[nc]" header
  // that joins the first "NC".
  ini.LoadFromText(
      "stray=before any section\r\n"
      "[NC]\r\n"
      "  ColorT = 255\r\n"
      "Comments=(;\t\r\n"
      "; a remark\r\n"
      "ColorT=1\r\n"
      "\r\n"
      "[Tap]\n"
      "Flag\n"
      "[nc]\n"
      "Extra=x=y\n");
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"NC", "Tap"}));
  const IniFile::Section* nc = ini.FindSection("nc");
  ASSERT_NE(nc, nullptr);
  EXPECT_EQ(nc->Keys(), (std::vector<std::string>{"ColorT", "Comments", "Extra"}));
  EXPECT_EQ(ini.ReadInteger("nC", "COLORT", 0), 255);  // the first of two equal keys
  EXPECT_EQ(ini.ReadString("nc", "comments", ""), "(;\t");
  EXPECT_EQ(ini.ReadString("nc", "extra", ""), "x=y");
  // A key written without '=' is there with an empty value, so the default is not used; only a
  // missing section or key gives the default.
  EXPECT_EQ(ini.ReadString("tap", "flag", "missing"), "");
  EXPECT_EQ(ini.ReadString("none", "flag", "missing"), "missing");
}

TEST(IniFile, NumbersReadStrictlyWithTheCallersDefault) {
  IniFile ini;
  // Each value below tests one rejection: trailing characters, an empty value, or a number too
  // large for the result.
  ini.LoadFromText("[a]\nn=-92\nw=12x\ne=\nb=7\nbig=99999999999\n");
  EXPECT_EQ(ini.ReadInteger("a", "n", 0), -92);
  EXPECT_EQ(ini.ReadInteger("a", "w", 5), 5);
  EXPECT_EQ(ini.ReadInteger("a", "e", 5), 5);
  EXPECT_EQ(ini.ReadInteger("a", "big", 5), 5);
  EXPECT_TRUE(ini.ReadBool("a", "b", false));
  // The unreadable "12x" keeps the caller's default of true.
  EXPECT_TRUE(ini.ReadBool("a", "w", true));
}

TEST(IniFile, WritesEightBitTextAtomicallyAndReadsItBack) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/types.ini";
  IniFile ini;
  // Byte 0xA7 is written as it stands, with no conversion. The "nc" write joins the "NC" section.
  ini.WriteString("NC", "Comments", "(\xA7;\t");
  ini.WriteInteger("nc", "ColorT", 255);
  ini.WriteBool("tap", "Inactive", true);
  ini.EnsureSection("Empty");
  ASSERT_TRUE(ini.Save(path));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, &bytes));
  // Sections follow in creation order, with a blank line after each one except the last. A section
  // without keys is written as its header alone.
  EXPECT_EQ(bytes, "[NC]\nComments=(\xA7;\t\nColorT=255\n\n[tap]\nInactive=1\n\n[Empty]\n");

  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.ToText(), bytes);
  EXPECT_TRUE(back.EraseSection("NC"));
  EXPECT_FALSE(back.HasSection("nc"));

  IniFile missing;
  // A missing file counts as an empty store, not as a failure.
  EXPECT_TRUE(missing.Load(dir.path() + "/none.ini"));
  EXPECT_TRUE(missing.SectionNames().empty());
}

TEST(IniFile, WhatIsWrittenReadsBackTheSame) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/types.ini";
  IniFile ini;
  ASSERT_TRUE(ini.WriteString("NC", "Workfile", "/tmp/a b\t"));
  const std::string before = ini.ToText();

  struct Case {
    std::string name;
    std::string section;
    std::string key;
    std::string value;
  };
  // Each of these would read back as another line, a remark, a section, a split key, or a trimmed
  // name.
  const std::vector<Case> refused = {
      {"value ending in CR", "NC", "Workfile", "/tmp/prog\r"},
      {"value holding a line break", "NC", "Workfile", "/tmp/a\n[Evil]\nColorT=1"},
      {"value holding a lone CR", "NC", "Workfile", "a\rb"},
      {"key holding a line break", "NC", "Bad\nKey", "1"},
      {"key holding '='", "NC", "A=B", "1"},
      {"key read as a remark", "NC", ";Key", "1"},
      {"key read as a section", "NC", "[Key", "1"},
      {"key with a blank around it", "NC", " Key", "1"},
      {"section name holding a line break", "N\nC", "Key", "1"},
      {"section name holding ']'", "N]C", "Key", "1"},
      {"section name with a blank around it", "NC ", "Key", "1"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
    if (c.section == "NC") {
      EXPECT_FALSE(ini.FindSection("NC")->WriteString(c.key, c.value));
    }
    EXPECT_EQ(ini.ToText(), before);
  }
  // A section that only a caller created with an unwritable name stays out
  // of the file rather than breaking it.
  ini.EnsureSection("X\r\n[Y]").WriteString("K", "1");
  ASSERT_TRUE(ini.Save(path));

  IniFile back;
  ASSERT_TRUE(back.Load(path));
  EXPECT_EQ(back.SectionNames(), (std::vector<std::string>{"NC"}));
  EXPECT_EQ(back.ReadString("NC", "Workfile", ""), "/tmp/a b\t");
  EXPECT_EQ(back.ToText(), before);
}

TEST(IniFile, AccentedLettersCompareWithoutCase) {
  EXPECT_TRUE(EqualsIgnoreCaseCp1252("\xC4NDERN", "\xE4ndern"));
  EXPECT_FALSE(EqualsIgnoreCaseCp1252("\xD7", "\xF7"));  // the signs are no letters
  // Byte order would put "nc" after "TAP", since 'n' is 0x6E and 'T' is 0x54. With case folded,
  // 'n' comes before 't'.
  EXPECT_LT(CompareIgnoreCaseCp1252("nc", "TAP"), 0);
}

}  // namespace
}  // namespace corvelle::platform
