/*
 * Exercises RegistryStore, a set of registry keys and typed values (string, dword, binary) kept in
 * a text file in the registry export syntax. Values saved load back unchanged, hand-written export
 * text parses, names match without regard to case, and deletes remove values or whole subtrees. A
 * damaged file loads as empty and is copied to its name plus .bad, and a failed save keeps the old
 * file.
 */
#include "platform/registry_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/atomic_file_writer.h"

using corvelle::platform::ReadFileBytes;
using corvelle::platform::RegistryStore;
using corvelle::platform::RegType;
using corvelle::platform::WriteFileAtomically;

namespace {

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Corvelle9";

class RegistryStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QString Path() const { return dir_.path() + "/registry.reg"; }
};

TEST_F(RegistryStoreTest, EveryValueTypeSurvivesSaveAndLoad) {
  RegistryStore store(Path());
  std::string allBytes;
  // Bytes 1 to 255 in order, 255 in all; NUL is left out.
  for (int c = 1; c < 256; ++c) allBytes.push_back(static_cast<char>(c));
  store.WriteString(kKey, "Plain", "Hello \"quoted\" C:\\path\\file.nc");
  store.WriteString(kKey, "Empty", "");
  store.WriteString(kKey, "Lines", "CR\r\nLF\nTab\tend");
  store.WriteString(kKey, "AllBytes", allBytes);  // 8-bit text with every non-NUL byte
  store.WriteString(kKey, "", "default value");
  store.WriteDword(kKey, "Count", 10);
  store.WriteDword(kKey, "Max", 0xFFFFFFFFu);
  store.WriteBinary(kKey, "Blob", {0x00, 0x01, 0x7F, 0x80, 0xFF});
  std::vector<uint8_t> longBlob(300);
  // The cast keeps i*7 modulo 256, so i = 40 gives 280, stored as 24.
  for (size_t i = 0; i < longBlob.size(); ++i) longBlob[i] = static_cast<uint8_t>(i * 7);
  store.WriteBinary(kKey + "\\Backplot", "Long", longBlob);
  store.WriteBinary(kKey, "NoBytes", {});
  // The key is named with a leading backslash and checked below under its full HKEY_CURRENT_USER
  // name.
  store.CreateKey("\\Software\\Corvelle9REM");
  QString error;
  ASSERT_TRUE(store.Save(&error)) << error.toStdString();

  RegistryStore loaded(Path());
  ASSERT_TRUE(loaded.Load());
  EXPECT_FALSE(loaded.WasDamaged());
  // Read as plain although written as Plain: value names match without regard to case.
  EXPECT_EQ(loaded.ReadString(kKey, "plain"), "Hello \"quoted\" C:\\path\\file.nc");
  EXPECT_EQ(loaded.ReadString(kKey, "Empty"), "");
  EXPECT_EQ(loaded.ReadString(kKey, "Lines"), "CR\r\nLF\nTab\tend");
  EXPECT_EQ(loaded.ReadString(kKey, "AllBytes"), allBytes);
  EXPECT_EQ(loaded.ReadString(kKey, ""), "default value");
  EXPECT_EQ(loaded.ReadDword(kKey, "COUNT"), 10u);
  EXPECT_EQ(loaded.ReadDword(kKey, "Max"), 0xFFFFFFFFu);
  EXPECT_EQ(loaded.ReadBinary(kKey, "Blob"), (std::vector<uint8_t>{0x00, 0x01, 0x7F, 0x80, 0xFF}));
  EXPECT_EQ(loaded.ReadBinary(kKey + "\\backplot", "Long"), longBlob);
  EXPECT_EQ(loaded.ReadBinary(kKey, "NoBytes"), std::vector<uint8_t>{});
  EXPECT_TRUE(loaded.KeyExists("HKEY_CURRENT_USER\\Software\\Corvelle9REM"));
  EXPECT_EQ(loaded.Serialize(), store.Serialize());
}

TEST_F(RegistryStoreTest, ReadsTheExportSyntaxWrittenByHand) {
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "; settings of the editor\r\n"
      "[HKEY_CURRENT_USER\\Software\\Corvelle9]\r\n"
      "\"Filter\"=\"NC Programs|*.nc\"\r\n"
      "\"Release\"=dword:00000384\r\n"
      "\"Pos\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "@=\"def\"\r\n"
      "\"Gone\"=-\r\n"
      "\r\n"
      "[-HKEY_CURRENT_USER\\Software\\Old]\r\n";
  RegistryStore store;
  ASSERT_TRUE(store.Parse(text));
  EXPECT_EQ(store.ReadString("\\Software\\Corvelle9", "Filter"), "NC Programs|*.nc");
  // dword values are hexadecimal: 0x384 = 3*256 + 8*16 + 4 = 900.
  EXPECT_EQ(store.ReadDword(kKey, "Release"), 900u);
  // A trailing backslash continues the hex list on the next line, whose leading spaces are
  // skipped, giving four bytes.
  EXPECT_EQ(store.ReadBinary(kKey, "Pos"), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(store.ReadString(kKey, ""), "def");
  EXPECT_FALSE(store.HasValue(kKey, "Gone"));
}

TEST_F(RegistryStoreTest, TypedReadsRefuseOtherTypes) {
  RegistryStore store;
  store.WriteDword(kKey, "X", 5);
  EXPECT_FALSE(store.ReadString(kKey, "X").has_value());
  EXPECT_FALSE(store.ReadBinary(kKey, "X").has_value());
  store.WriteString(kKey, "x", "now text");  // replaces, whatever the type and case
  EXPECT_EQ(store.ValueNames(kKey).size(), 1u);
  EXPECT_EQ(store.ReadString(kKey, "X"), "now text");
  EXPECT_FALSE(store.ReadDword(kKey, "X").has_value());
}

TEST_F(RegistryStoreTest, DeletesValuesAndWholeSubtrees) {
  RegistryStore store(Path());
  store.WriteString(kKey, "A", "1");
  store.WriteString(kKey, "B", "2");
  store.WriteDword(kKey + "\\BarsEx1\\Bar0", "Left", 3);
  store.WriteDword("HKEY_CURRENT_USER\\Software\\Corvelle9REM", "Keep", 1);
  store.WriteDword("HKEY_CURRENT_USER\\Software\\Corvellex\\Mach\\M0", "Port", 1);

  // Deleting by lower-case a removes A; the second call finds nothing and returns false.
  EXPECT_TRUE(store.DeleteValue(kKey, "a"));
  EXPECT_FALSE(store.DeleteValue(kKey, "A"));
  EXPECT_FALSE(store.HasValue(kKey, "A"));
  EXPECT_EQ(store.ValueNames(kKey), std::vector<std::string>{"B"});

  // Only the direct children of Software are listed, not keys further down such as BarsEx1 or
  // Mach.
  EXPECT_EQ(store.SubKeyNames("\\Software"),
            (std::vector<std::string>{"Corvelle9", "Corvelle9REM", "Corvellex"}));
  // The whole subtree goes, including BarsEx1\Bar0 and its value.
  EXPECT_TRUE(store.DeleteKey("\\software\\corvelle9"));
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_FALSE(store.KeyExists(kKey + "\\BarsEx1\\Bar0"));
  // A key whose name only starts like the deleted one stays.
  EXPECT_EQ(store.ReadDword("\\Software\\Corvelle9REM", "Keep"), 1u);
  EXPECT_TRUE(store.KeyExists("\\Software\\Corvellex\\Mach\\M0"));
  EXPECT_FALSE(store.DeleteKey(kKey));

  ASSERT_TRUE(store.Save());
  RegistryStore loaded(Path());
  ASSERT_TRUE(loaded.Load());
  EXPECT_FALSE(loaded.KeyExists(kKey));
  EXPECT_TRUE(loaded.KeyExists("\\Software\\Corvelle9REM"));
}

TEST_F(RegistryStoreTest, AbsentFileReadsAsEmpty) {
  RegistryStore store(Path());
  EXPECT_TRUE(store.Load());
  EXPECT_FALSE(store.WasDamaged());
  EXPECT_FALSE(store.KeyExists(kKey));
  // A missing file is not damage, so nothing is copied aside.
  EXPECT_FALSE(QFile::exists(Path() + ".bad"));
}

TEST_F(RegistryStoreTest, DamagedFileIsKeptAsideAndReadsAsEmpty) {
  // Each input breaks the syntax one way: an unterminated string, raw bytes (length 10 given so
  // the NULs are kept), a value before any key, a dword with non-hex digits, a bad hex digit, and
  // a hex list continued past the end of the file.
  const std::vector<std::string> damaged = {
      std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Corvelle9]\n\"A\"=\"unterminated\n"),
      std::string("\x00\x01\x02garbage", 10),
      std::string("REGEDIT4\n\"NoKey\"=\"x\"\n"),
      std::string("REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"D\"=dword:zz\n"),
      std::string("REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"H\"=hex:01,0g\n"),
      std::string("REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"H\"=hex:01,\\\n"),
  };
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    // The copy from the previous case is removed so the check below sees this case's bytes.
    QFile::remove(Path() + ".bad");
    ASSERT_TRUE(WriteFileAtomically(Path(), bytes));
    RegistryStore store(Path());
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.WasDamaged());
    EXPECT_TRUE(store.SubKeyNames("HKEY_CURRENT_USER").empty());
    std::string kept;
    ASSERT_TRUE(ReadFileBytes(Path() + ".bad", &kept));
    EXPECT_EQ(kept, bytes);

    // Saving afterwards replaces the damaged file but the copy stays.
    store.WriteDword(kKey, "Fresh", 1);
    ASSERT_TRUE(store.Save());
    ASSERT_TRUE(ReadFileBytes(Path() + ".bad", &kept));
    EXPECT_EQ(kept, bytes);
  }
}

TEST_F(RegistryStoreTest, FailedSaveIsReportedAndLeavesTheOldFile) {
  RegistryStore store(Path());
  store.WriteDword(kKey, "A", 1);
  ASSERT_TRUE(store.Save());
  std::string before;
  ASSERT_TRUE(ReadFileBytes(Path(), &before));

  // The registry file's folder has gone: nothing can be written.
  RegistryStore elsewhere(dir_.path() + "/gone/registry.reg");
  elsewhere.WriteDword(kKey, "A", 2);
  QString error;
  EXPECT_FALSE(elsewhere.Save(&error));
  EXPECT_FALSE(error.isEmpty());

  // A folder standing where the file should be: the rename fails.
  ASSERT_TRUE(QDir().mkpath(dir_.path() + "/asdir.reg/x"));
  RegistryStore blocked(dir_.path() + "/asdir.reg");
  blocked.WriteDword(kKey, "A", 3);
  EXPECT_FALSE(blocked.Save(&error));

  std::string after;
  ASSERT_TRUE(ReadFileBytes(Path(), &after));
  EXPECT_EQ(after, before);
  // Only registry.reg is listed: neither failed save left a file, hidden or not, in the test
  // folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"registry.reg"});
}

TEST(RegistryKeyPath, NormalizesRootsAndSeparators) {
  // A trailing backslash is dropped, and a path starting with a backslash gets the
  // HKEY_CURRENT_USER root.
  EXPECT_EQ(RegistryStore::NormalizeKey("\\Software\\Corvelle9\\"),
            "HKEY_CURRENT_USER\\Software\\Corvelle9");
  // A doubled separator collapses to one, and a path with no root also gets HKEY_CURRENT_USER.
  EXPECT_EQ(RegistryStore::NormalizeKey("Software\\\\Corvelle9"),
            "HKEY_CURRENT_USER\\Software\\Corvelle9");
  EXPECT_EQ(RegistryStore::NormalizeKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\X"),
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\X");
}

}  // namespace
