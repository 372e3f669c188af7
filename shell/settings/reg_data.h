#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings/option_sets.h"
#include "shell/settings/screen_area.h"

namespace corvelle::settings {

// Colour values as the settings store them: 0x80000000 plus an index names a
// system colour, anything else is 0x00BBGGRR.
constexpr int kClWindow = static_cast<int>(0x80000005u);
constexpr int kClWindowText = static_cast<int>(0x80000008u);
constexpr int kBlue = 0xFF0000;
// "DialogPos" / "PlotPos" left value meaning "none stored".
constexpr int kNoPosition = -12345678;
// The NUL stand-in as installed (the not sign).
constexpr char kDefaultNullSubstitute = static_cast<char>(172);
constexpr char kDefaultFilter[] = "All Files (*.*)|*.*";
constexpr char kResetQuestionEnglish[] =
    "About to reset almost all editor options and history to its 'As Installed' state. "
    "Are you sure you want to continue?";

// The stored values of the settings record, as read from and written to the
// registry store. RegData owns them and changes them only through its named
// operations; readers get them through RegData::Values().
struct RegValues {
  std::string RegistryKey;
  std::array<std::string, 12> F;
  int ColorB = 0, ColorT = 0, ColorBTC = 0, ColorC = 0;
  std::string Comments;
  std::string ColorL;
  std::array<int, 27> H{};
  bool FixedFont = false;
  char EOBChar = 0;
  std::array<int, 11> Reseq{};
  std::string ReseqCList;
  std::array<int, 10> Format{};
  bool SingleInstanceSw = false;
  std::array<char, 3> ChangeLetter{};
  std::array<int, 3> ChangeNumber{};
  std::string StartDir, DefaultSaveDir, Filter, FontName, PrintFontName, BadChars, LeftMargin;
  std::string PostProcessorProgram;
  std::array<int, 4> MainPos{}, CompPos{}, PlotPos{};
  std::array<int, 2> DialogPos{};
  int FontSize = 0, FontStyle = 0, PrintFontSize = 0, PrintFontStyle = 0;
  bool PrintAssignedFont = false, UpdateC = false, AutoBackUpSw = false, CharSearchSw = false,
       SearchIgnoreCommmentsSw = false, RemoveNullsSw = false;
  int ToolbarSw = 0;
  int CPrinter = -1;
  bool LocalMenu = false;
  std::array<std::string, 10> SendTo;
  std::string RFExtensions, RFDirectory;
  std::array<bool, 6> RFOptions{};
  int PrtMiscOpt = 0, WarnInfo = 0, WarnInhibit = 0, ACIgnore = 0, RefHash = 0, RefTopic = 0;
  std::string FileSearchExt;
  int FileSearchOpts = 0;
  std::array<bool, 3> RemCmtsOpts{};
  std::string RemComments;
  std::array<int, 6> ConvertDlg{};
  bool dnc = false;
  // Loaded and saved with the record though they are the main window's and
  // the program's: "UpperCase", "Vtilde" ("EBO" is FileTypeSets().UseEBO()).
  bool UpperCaseInput = true;
  char NullSubstitute = kDefaultNullSubstitute;
};

// The program's settings record: the editor-wide options and histories of the
// user, read from the registry store once at start and written back once at
// close, plus the per-file-type option sets that override many of them for
// the active document's file type.
//
// The stored values are read through Values() and changed through the
// accessors, which substitute the per-file-type value where it is in force.
// Texts are 8-bit Windows-1252 bytes.
class RegData : private RegValues {
 public:
  RegData();
  RegData(const RegData&) = delete;
  RegData& operator=(const RegData&) = delete;

  // --- where the record lives and how it asks ---------------------------------
  // The registry store's file (default: RegistryStore::DefaultFilePath()).
  void SetStoreFile(const QString& path) { storeFile_ = path; }
  const QString& StoreFile() const { return storeFile_; }
  // The question shown before a requested reset, with the message boxes'
  // caption at that moment (default: the built-in English text, no caption).
  void SetResetQuestion(const QString& caption, const QString& text);
  // The monitors for the off-screen test. Without a call, the desktop's
  // screens are asked at the time of the test.
  void SetScreens(std::vector<ScreenRect> screens);

  // --- load, save, defaults -------------------------------------------------------
  // Acts on a reset marker (asking the user), handles the first start, reads
  // every value with its own fall-back. Never fails: every member has a value
  // afterwards.
  void LoadFromRegistry();
  // Writes every value by its save rule. Does nothing when the settings key is
  // gone. Returns false when nothing could be written.
  // False when nothing was written; *error then says why when writing failed.
  bool SaveToRegistry(QString* error = nullptr);
  void SetDefaults();
  // True when the point lies on no monitor.
  bool IsOffScreen(int x, int y) const;

  // --- per-file-type option sets ------------------------------------------------
  OptionSets& FileTypeSets() { return sets_; }
  const OptionSets& FileTypeSets() const { return sets_; }
  bool GetUseEBO() const { return sets_.UseEBO(); }
  void SetUseEBO(bool on) { sets_.SetUseEBO(on); }
  // The main window tells the settings each document's extension ("" while
  // untitled) when it opens, is activated or saved under a new name, and
  // forgets it when it closes.
  void SetDocumentExtension(DocumentId doc, std::string_view extension) {
    sets_.SetDocumentExtension(doc, extension);
  }
  void ForgetDocument(DocumentId doc) { sets_.ForgetDocument(doc); }

  // --- per-file-type accessors (the document last; nullptr: none) ---------------
  int GetBackgroundColor(DocumentId w) const;
  void SetBackgroundColor(int colour, DocumentId w);
  int GetTextColor(DocumentId w) const;
  void SetTextColor(int colour, DocumentId w);
  int GetCommentColor(DocumentId w) const;
  void SetCommentColor(int colour, DocumentId w);
  int GetToolChangeBackground(DocumentId w) const;
  void SetToolChangeBackground(int colour, DocumentId w);
  std::string GetHighlightLetters(DocumentId w) const;
  void SetHighlightLetters(std::string_view letters, DocumentId w);
  // n 0..25 for A..Z, 26 for '#'.
  int GetLetterColor(int n, DocumentId w) const;
  void SetLetterColor(int colour, int n, DocumentId w);
  std::string GetCommentStarters(DocumentId w) const;
  void SetCommentStarters(std::string_view starters, DocumentId w);
  // Resequence settings 0..4 are numbers; the setters take the typed text.
  int GetReseqInfo(int n, DocumentId w) const;  // n 0..4
  void SetReseqInfo(int n, std::string_view text, DocumentId w);
  bool GetReseqFlag(int n, DocumentId w) const;  // n 5..10
  void SetReseqFlag(int n, bool on, DocumentId w);
  int GetReseqInfo0(DocumentId w) const { return GetReseqInfo(0, w); }
  int GetReseqInfo1(DocumentId w) const { return GetReseqInfo(1, w); }
  int GetReseqInfo2(DocumentId w) const { return GetReseqInfo(2, w); }
  int GetReseqInfo3(DocumentId w) const { return GetReseqInfo(3, w); }
  int GetReseqInfo4(DocumentId w) const { return GetReseqInfo(4, w); }
  void SetReseqInfo0(std::string_view t, DocumentId w) { SetReseqInfo(0, t, w); }
  void SetReseqInfo1(std::string_view t, DocumentId w) { SetReseqInfo(1, t, w); }
  void SetReseqInfo2(std::string_view t, DocumentId w) { SetReseqInfo(2, t, w); }
  void SetReseqInfo3(std::string_view t, DocumentId w) { SetReseqInfo(3, t, w); }
  void SetReseqInfo4(std::string_view t, DocumentId w) { SetReseqInfo(4, t, w); }
  bool GetReseqInfo5(DocumentId w) const { return GetReseqFlag(5, w); }
  bool GetReseqInfo6(DocumentId w) const { return GetReseqFlag(6, w); }
  bool GetReseqInfo7(DocumentId w) const { return GetReseqFlag(7, w); }
  bool GetReseqInfo8(DocumentId w) const { return GetReseqFlag(8, w); }
  bool GetReseqInfo9(DocumentId w) const { return GetReseqFlag(9, w); }
  bool GetReseqInfo10(DocumentId w) const { return GetReseqFlag(10, w); }
  void SetReseqInfo5(bool on, DocumentId w) { SetReseqFlag(5, on, w); }
  void SetReseqInfo6(bool on, DocumentId w) { SetReseqFlag(6, on, w); }
  void SetReseqInfo7(bool on, DocumentId w) { SetReseqFlag(7, on, w); }
  void SetReseqInfo8(bool on, DocumentId w) { SetReseqFlag(8, on, w); }
  void SetReseqInfo9(bool on, DocumentId w) { SetReseqFlag(9, on, w); }
  void SetReseqInfo10(bool on, DocumentId w) { SetReseqFlag(10, on, w); }
  std::string GetReseqCharList(DocumentId w) const;
  void SetReseqCharList(std::string_view list, DocumentId w);
  int GetFormatInfo(int n, DocumentId w) const;  // n 0..9
  void SetFormatInfo(int n, int value, DocumentId w);
  // kind 0 tool, 1 feed, anything else speed. 0 means no letter.
  char GetChangeLetter(int kind, DocumentId w) const;
  void SetChangeLetter(int kind, char letter, DocumentId w);
  int GetChangeNumber(int kind, DocumentId w) const;  // -1: any number
  void SetChangeNumber(int kind, int number, DocumentId w);
  bool GetRemCmtLines(DocumentId w) const;
  void SetRemCmtLines(bool on, DocumentId w);
  bool GetRemCmtStrings(DocumentId w) const;
  void SetRemCmtStrings(bool on, DocumentId w);
  bool GetRemTabCmnts(DocumentId w) const;
  void SetRemTabCmnts(bool on, DocumentId w);
  std::string GetRemComments(DocumentId w) const;
  void SetRemComments(std::string_view chars, DocumentId w);
  // Values 3 and 4 follow the set in force; 0, 1, 2 and 5 are always global.
  void GetConvertDialogData(DocumentId w, int* v0, int* v1, bool* v2, int* v3, bool* v4,
                            bool* v5) const;
  void SetConvertDialogData(DocumentId w, int v0, int v1, bool v2, int v3, bool v4, bool v5);
  std::string GetFontName(DocumentId w) const;
  void SetFontName(std::string_view name, DocumentId w);
  int GetFontSize(DocumentId w) const;
  void SetFontSize(int size, DocumentId w);
  int GetFontStyle(DocumentId w) const;  // 1 bold, 2 italic
  void SetFontStyle(int style, DocumentId w);
  // The end-of-block character as a signed 8-bit code (0: none); callers use
  // its low 8 bits.
  int GetEOBChar(DocumentId w) const;
  void SetEOBChar(char c, DocumentId w);
  // "UpperCase": typed letters are upper-cased.
  bool GetUpperCase(DocumentId w) const;
  void SetUpperCase(bool on, DocumentId w);

  // --- plain accessors (always the global value) ---------------------------------
  // Every stored value, read-only.
  const RegValues& Values() const { return *this; }
  const std::string& GetRegistryKey() const { return RegistryKey; }
  bool GetWordColouring() const { return UpdateC; }
  const std::string& GetFileSearchPatterns() const { return FileSearchExt; }
  void SetFileSearchPatterns(std::string_view v) { FileSearchExt.assign(v); }
  int GetFileSearchOptions() const { return FileSearchOpts; }
  void SetFileSearchOptions(int v) { FileSearchOpts = v; }
  bool WasReset() const { return wasReset_; }
  // The settings file could not be read when loaded; where the damaged file was kept.
  bool WasDamaged() const { return damaged_; }
  const QString& DamagedCopy() const { return damagedCopy_; }
  void SetWasReset(bool v) { wasReset_ = v; }
  const std::string& GetRelatedExtensions() const { return RFExtensions; }
  void SetRelatedExtensions(std::string_view v) { RFExtensions.assign(v); }
  const std::string& GetRelatedFolder() const { return RFDirectory; }
  void SetRelatedFolder(std::string_view v) { RFDirectory.assign(v); }
  bool GetRelatedOption(int bit) const { return RFOptions[bit]; }
  void SetRelatedOption(int bit, bool on) { RFOptions[bit] = on; }
  // "RFOptions" as its bit set.
  int RelatedOptionBits() const;
  bool GetLocalMenu() const { return LocalMenu; }
  void SetLocalMenu(bool v) { LocalMenu = v; }
  const std::string& LocalMenuEntry(int n) const { return SendTo[n]; }
  void SetLocalMenuEntry(int n, std::string_view text) { SendTo[n].assign(text); }
  void ClearLocalMenuEntries();
  int LocalMenuCount() const;
  // Field `field` of entry n as comma text; "" when n is not below
  // LocalMenuCount() or the entry has no such field.
  std::string LocalMenuField(int n, int field) const;
  bool GetDncEnabled() const { return dnc; }
  // The outside post-processor program ("QuenlorProgram"); empty: none.
  const std::string& GetPostProcessorProgram() const { return PostProcessorProgram; }
  void SetPostProcessorProgram(std::string_view v) { PostProcessorProgram.assign(v); }
  const std::string& GetBadChars() const { return BadChars; }
  void SetBadChars(std::string_view v) { BadChars.assign(v); }
  bool GetSingleInstance() const { return SingleInstanceSw; }
  void SetSingleInstance(bool v) { SingleInstanceSw = v; }
  const std::string& GetStartDir() const { return StartDir; }
  void SetStartDir(std::string_view v) { StartDir.assign(v); }
  // The start folder when no save folder is set.
  const std::string& GetDefaultSaveDir() const;
  void SetDefaultSaveDir(std::string_view v) { DefaultSaveDir.assign(v); }
  const std::string& GetFilter() const { return Filter; }
  // The empty text stores the default filter.
  void SetFilter(std::string_view v);
  const std::string& GetPrintFontName() const { return PrintFontName; }
  void SetPrintFontName(std::string_view v) { PrintFontName.assign(v); }
  int GetPrintFontSize() const { return PrintFontSize; }
  void SetPrintFontSize(int v) { PrintFontSize = v; }
  int GetPrintFontStyle() const { return PrintFontStyle; }
  void SetPrintFontStyle(int v) { PrintFontStyle = v; }
  bool GetPrintAssignedFont() const { return PrintAssignedFont; }
  void SetPrintAssignedFont(bool v) { PrintAssignedFont = v; }
  // ".2" while empty.
  std::string GetLeftMargin() const;
  void SetLeftMargin(std::string_view v) { LeftMargin.assign(v); }
  char GetNullSubstitute() const { return NullSubstitute; }
  // 0 or a blank stores the default (172).
  void SetNullSubstitute(char c);
  bool GetRemoveNulls() const { return RemoveNullsSw; }
  void SetRemoveNulls(bool v) { RemoveNullsSw = v; }
  int GetPrinterIndex() const { return CPrinter; }
  void SetPrinterIndex(int v) { CPrinter = v; }
  bool GetAutoBackup() const { return AutoBackUpSw; }
  void SetAutoBackup(bool v) { AutoBackUpSw = v; }
  bool GetFixedFontsOnly() const { return FixedFont; }
  void SetFixedFontsOnly(bool v) { FixedFont = v; }
  bool GetCharSearch() const { return CharSearchSw; }
  void SetCharSearch(bool v) { CharSearchSw = v; }
  bool GetSearchIgnoreComments() const { return SearchIgnoreCommmentsSw; }
  void SetSearchIgnoreComments(bool v) { SearchIgnoreCommmentsSw = v; }
  int GetToolbarOptions() const { return ToolbarSw; }
  void SetToolbarOptions(int v) { ToolbarSw = v; }
  void GetMainPos(int* pos) const { CopyOut(MainPos, pos); }
  void SetMainPos(const int* pos) { CopyIn(MainPos, pos); }
  void GetDialogPos(int* pos) const { CopyOut(DialogPos, pos); }
  void SetDialogPos(const int* pos) { CopyIn(DialogPos, pos); }
  void GetCompPos(int* pos) const { CopyOut(CompPos, pos); }
  void SetCompPos(const int* pos) { CopyIn(CompPos, pos); }
  void GetPlotPos(int* pos) const { CopyOut(PlotPos, pos); }
  void SetPlotPos(const int* pos) { CopyIn(PlotPos, pos); }
  int GetWarnInfo() const { return WarnInfo; }
  void SetWarnInfo(int v) { WarnInfo = v; }
  int GetWarnInhibit() const { return WarnInhibit; }
  void SetWarnInhibit(int v) { WarnInhibit = v; }
  int GetPrintOptions() const { return PrtMiscOpt; }
  void SetPrintOptions(int v) { PrtMiscOpt = v; }
  int GetCompareOptions() const { return ACIgnore; }
  void SetCompareOptions(int v) { ACIgnore = v; }
  const std::string& GetRecentFile(int n) const { return F[n]; }
  // Moves `name` to the front of the recent files (letter case ignored); a
  // new name pushes the oldest out.
  void AddRecentFile(std::string_view name);
  void ClearRecentFiles() { F.fill(""); }
  bool GetUpperCaseInput() const { return UpperCaseInput; }
  void SetUpperCaseInput(bool v) { UpperCaseInput = v; }

 private:
  template <size_t N>
  static void CopyOut(const std::array<int, N>& from, int* to) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
  }
  template <size_t N>
  static void CopyIn(std::array<int, N>& to, const int* from) {
    for (size_t i = 0; i < N; ++i) to[i] = from[i];
  }

  bool wasReset_ = false;
  bool damaged_ = false;
  QString damagedCopy_;
  OptionSets sets_;
  QString storeFile_;
  QString resetCaption_;
  QString resetQuestion_;
  bool screensGiven_ = false;
  std::vector<ScreenRect> screens_;
};

}  // namespace corvelle::settings
