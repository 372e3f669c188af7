// The NC features on a real QScintilla editor: colouring, change search,
// marks, tool range, applied settings, main-window texts and the clipboard.
#include <Qsci/qsciscintilla.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QtTest>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "appcore/language_table.h"
#include "shell/ncdoc/change_commands.h"
#include "shell/ncdoc/clipboard_commands.h"
#include "shell/ncdoc/document_settings.h"
#include "shell/ncdoc/editor_marks.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/ncdoc/long_line_typing.h"
#include "shell/ncdoc/main_window_texts.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/ncdoc/nc_lexer.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using namespace corvelle::ncdoc;
using Sci = QsciScintillaBase;

namespace {

void SetText(QsciScintilla* e, const std::string& text) {
  e->SendScintilla(Sci::SCI_CLEARALL);
  e->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
  e->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
}

std::string Text(QsciScintilla* e) { return std::string(EditorBytes(e)); }

// The style the character at `pos` looks like.
int StyleAt(QsciScintilla* e, long pos) {
  return NcLexer::LookOf(
      static_cast<int>(e->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))));
}

long Pos(QsciScintilla* e, int line, int column) {  // 1-based
  return EditorLineStart(e, line) + column - 1;
}

void Paint(QsciScintilla* e) {
  e->viewport()->repaint();
  QCoreApplication::processEvents();
}

long CaretLine(QsciScintilla* e) {
  return EditorLineOf(e, e->SendScintilla(Sci::SCI_GETCURRENTPOS));
}

}  // namespace

class NcDocWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    settings_ = std::make_unique<settings::RegData>();
    settings_->SetDefaults();
    editor_ = new QsciScintilla;
    SetEightBitMode(editor_);
    editor_->setEolMode(QsciScintilla::EolWindows);  // as document windows are set up
    editor_->resize(600, 400);
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_));
    PrepareMarkers(editor_);
  }
  void cleanup() {
    delete editor_;
    editor_ = nullptr;
    LanguageTexts().Clear();
  }

  void lexerColoursTheLinesOfAGCodeProgram() {
    settings_->SetHighlightLetters("NGXTY", nullptr);
    settings_->SetCommentStarters("(", nullptr);
    SetText(editor_, "N10 G1 X-1.5 (CUT X2\r\nT1 M6\r\nG1 X20 (FIRST CUT) Y10\r\n");
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    Paint(editor_);
    QCOMPARE(StyleAt(editor_, 0), kStyleLetterA + ('N' - 'A'));
    QCOMPARE(StyleAt(editor_, 3), int(kStylePlain));
    QCOMPARE(StyleAt(editor_, 4), kStyleLetterA + ('G' - 'A'));
    QCOMPARE(StyleAt(editor_, 9), kStyleLetterA + ('X' - 'A'));
    QCOMPARE(StyleAt(editor_, 13), int(kStyleComment));
    QCOMPARE(StyleAt(editor_, 19), int(kStyleComment));
    // A comment that words follow ends at its ')': the Y10 every engine
    // runs is coloured as a word.
    QCOMPARE(StyleAt(editor_, Pos(editor_, 3, 8)), int(kStyleComment));
    QCOMPARE(StyleAt(editor_, Pos(editor_, 3, 18)), int(kStyleComment));
    QCOMPARE(StyleAt(editor_, Pos(editor_, 3, 20)), kStyleLetterA + ('Y' - 'A'));
    QCOMPARE(StyleAt(editor_, Pos(editor_, 3, 22)), kStyleLetterA + ('Y' - 'A'));

    // The tool-change background only when it differs from the background.
    const bool differs =
        settings_->GetBackgroundColor(nullptr) != settings_->GetToolChangeBackground(nullptr);
    QCOMPARE(StyleAt(editor_, Pos(editor_, 2, 1)),
             differs ? int(kStyleToolLine) : kStyleLetterA + ('T' - 'A'));
    settings_->SetToolChangeBackground(0x00FFFF, nullptr);
    settings_->SetBackgroundColor(0xFFFFFF, nullptr);
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    Paint(editor_);
    QCOMPARE(StyleAt(editor_, Pos(editor_, 2, 1)), int(kStyleToolLine));
    NcLexer* lexer = EditorNcLexer(editor_);
    QVERIFY(lexer);
    QCOMPARE(lexer->paper(kStyleToolLine), QColor(255, 255, 0));

    // A text file is drawn plain.
    SetEditorFileType(editor_, 1);
    Paint(editor_);
    QCOMPARE(StyleAt(editor_, 0), int(kStylePlain));
    QCOMPARE(StyleAt(editor_, Pos(editor_, 2, 1)), int(kStylePlain));
  }

  void lexerStylesOnlyTheLinesOnScreen() {
    settings_->SetHighlightLetters("GXYZ", nullptr);
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "G1 X1 Y2\r\n";
    SetText(editor_, text);
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    editor_->setFirstVisibleLine(100000);
    Paint(editor_);
    const int g = kStyleLetterA + ('G' - 'A');
    QCOMPARE(StyleAt(editor_, Pos(editor_, 100002, 1)), g);
    // Lines far above the screen were not styled on the way.
    QCOMPARE(StyleAt(editor_, Pos(editor_, 50000, 1)), int(kStylePlain));
    // ... and are coloured once they come into view.
    editor_->setFirstVisibleLine(50000);
    Paint(editor_);
    QCOMPARE(StyleAt(editor_, Pos(editor_, 50001, 1)), g);
    // Typing restyles the edited line.
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Pos(editor_, 50002, 1)));
    editor_->SendScintilla(Sci::SCI_ADDTEXT, 3UL, "Z5 ");
    Paint(editor_);
    QCOMPARE(StyleAt(editor_, Pos(editor_, 50002, 1)), kStyleLetterA + ('Z' - 'A'));
    QCOMPARE(StyleAt(editor_, Pos(editor_, 50002, 4)), g);
  }

  // Keys on a line too long to restyle whole: after each edit every
  // character has the colour a fresh colouring of the same text gives.
  void editsOnALongLineKeepItsColouringRight() {
    settings_->SetHighlightLetters("GXYT", nullptr);
    settings_->SetToolChangeBackground(0x00FFFF, nullptr);
    settings_->SetBackgroundColor(0xFFFFFF, nullptr);
    std::string line;
    while (line.size() < 20000) line += "G1 F100 X12.5 Y-3.25\t";
    SetText(editor_, line + "\r\nG1 X1\r\n");
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    Paint(editor_);
    QsciScintilla fresh;
    SetEightBitMode(&fresh);
    fresh.resize(600, 400);
    ApplyEditorSettingsTo(&fresh, *settings_, nullptr, false, 0);
    fresh.show();
    const long middle = 10003;  // inside a number after "X"
    const struct {
      const char* name;
      long at;
      const char* insert;  // nullptr: delete one character at `at`
      bool toolLine;       // the whole line is drawn as a tool change
    } edits[] = {
        {"a word typed at the end", -1, " X7.5", false},
        {"a digit inside a coloured number", middle, "9", false},
        {"a comment opened in the middle", middle, "(", false},
        {"a word typed after the comment began", -1, "\tX9", false},
        // Closed at a ')' that words follow, the comment ends there.
        {"the comment closed", middle + 3, ")", false},
        {"a word typed after the closed comment", -1, " Y8", false},
        {"a character after the ')' deleted", middle + 4, nullptr, false},
        {"a ')' typed in a closed comment", middle + 2, ")", false},
        {"the comment taken away again", middle, nullptr, false},
        {"a blank splitting a number", middle + 1, " ", false},
        {"a tool word at the start", 0, "T1 ", true},
        {"a key typed in the tool-change line", middle, "5", true},
        {"the tool word's letter deleted", 0, nullptr, false},
    };
    for (const auto& e : edits) {
      const long at = e.at < 0 ? EditorLineEnd(editor_, 1) : e.at;
      editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(at));
      if (e.insert) {
        editor_->SendScintilla(Sci::SCI_ADDTEXT, std::strlen(e.insert), e.insert);
      } else {
        editor_->SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(at), 1L);
      }
      Paint(editor_);
      const std::string text = Text(editor_);
      SetText(&fresh, text);
      fresh.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
      Paint(&fresh);
      long wrong = -1;
      for (long k = 0; k < static_cast<long>(text.size()) && wrong < 0; ++k)
        if (StyleAt(editor_, k) != StyleAt(&fresh, k)) wrong = k;
      QVERIFY2(wrong < 0, qPrintable(QString("%1: wrong colour at %2").arg(e.name).arg(wrong)));
      QVERIFY2((StyleAt(editor_, middle) == kStyleToolLine) == e.toolLine, e.name);
    }
  }

  // The editor measures a changed line in runs of one style and remembers
  // the widths of short runs only (under 30 characters): on a long line, in
  // plain text and in a tool-change line alike, no run is longer than a
  // word, and the editor's memory of runs holds a word a slot.
  void longLinesAreStyledInShortRuns() {
    constexpr long kRememberedRun = 30;
    std::string block;
    for (int n = 0; block.size() < 20000; ++n)
      block += "G1X" + std::to_string(n * 137) + ".4567Y-" + std::to_string(n * 71) + ".25Z-1.5 ";
    for (const std::string& line : {block, "T1 M6 " + block}) {
      SetText(editor_, line);
      ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
      Paint(editor_);
      long run = 0, longest = 0;
      for (long k = 1; k < static_cast<long>(line.size()); ++k) {
        const long previous = k - 1;
        run = editor_->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(k)) ==
                      editor_->SendScintilla(Sci::SCI_GETSTYLEAT,
                                             static_cast<unsigned long>(previous))
                  ? run + 1
                  : 0;
        longest = std::max(longest, run + 1);
      }
      QVERIFY2(longest < kRememberedRun, qPrintable(QString("a run of %1").arg(longest)));
      QVERIFY(editor_->SendScintilla(Sci::SCI_GETPOSITIONCACHE) >=
              static_cast<long>(line.size()) / 2);
    }
  }

  // A long line without blanks whose every number differs (a surface
  // program's moves, written without line breaks) is measured in pieces
  // that repeat: none holds more than two digits or reaches the longest
  // remembered run, a few hundred different pieces draw the whole line, and
  // it looks as plain text (or as a tool change). Keys typed at its end give
  // the pieces a fresh colouring of the same text gives.
  void denseLongLinesAreMeasuredInPiecesThatRepeat() {
    constexpr long kRememberedRun = 30;
    constexpr int kMostDigits = 2;
    constexpr std::size_t kMostPieces = 600;
    InstallLongLineTyping(editor_);  // as a document window does
    settings_->SetToolChangeBackground(0x00FFFF, nullptr);
    std::string moves;
    for (int n = 0; moves.size() < 20000; ++n)
      moves += "G1X" + std::to_string(n * 137) + ".4567Y-" + std::to_string(90000 - n * 71) +
               ".25Z-1." + std::to_string(n % 97);
    const auto rawStyle = [](QsciScintilla* e, long k) {
      return e->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(k));
    };
    // Words of one piece whose letters would give them the same style: the
    // second takes the other one.
    std::string spindle;
    for (int n = 0; spindle.size() < 20000; ++n)
      spindle += "M3 S" + std::to_string(1000 + n % 500) + " Q4 K" + std::to_string(n % 90) + " ";
    const struct {
      std::string line;
      int look;
    } cases[] = {{moves, kStylePlain}, {"T1 M6 " + moves, kStyleToolLine}, {spindle, kStylePlain}};
    for (const auto& c : cases) {
      SetText(editor_, c.line + "\r\nM30\r\n");
      ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
      Paint(editor_);
      editor_->setFocus();
      editor_->SendScintilla(Sci::SCI_GOTOPOS,
                             static_cast<unsigned long>(EditorLineEnd(editor_, 1)));
      for (const char key : std::string("X12.3456Y7")) QTest::keyClick(editor_, key);
      Paint(editor_);
      const std::string text = Text(editor_);
      const long end = EditorLineEnd(editor_, 1);
      QsciScintilla fresh;
      SetEightBitMode(&fresh);
      ApplyEditorSettingsTo(&fresh, *settings_, nullptr, false, 0);
      SetText(&fresh, text);
      fresh.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
      std::set<std::string> pieces;
      long start = 0;
      for (long k = 0; k <= end; ++k) {
        if (k < end) {
          QVERIFY2(rawStyle(editor_, k) == rawStyle(&fresh, k),
                   qPrintable(QString("typed: a piece differs at %1").arg(k)));
          QCOMPARE(StyleAt(editor_, k), c.look);
        }
        if (k == end || (k > start && rawStyle(editor_, k) != rawStyle(editor_, k - 1))) {
          const std::string piece =
              text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(k - start));
          QVERIFY2(static_cast<long>(piece.size()) < kRememberedRun, piece.c_str());
          QVERIFY2(std::count_if(piece.begin(), piece.end(),
                                 [](char ch) { return ch >= '0' && ch <= '9'; }) <= kMostDigits,
                   piece.c_str());
          pieces.insert(piece);
          start = k;
        }
      }
      QVERIFY2(pieces.size() <= kMostPieces, qPrintable(QString::number(pieces.size())));
    }
  }

  // The styles that cut a long line into pieces look exactly as the text
  // around them: font, size, weight, colour, background and the tool-change
  // background to the window's edge.
  void piecesOfALongLineLookAsTheTextAroundThem() {
    settings_->SetToolChangeBackground(0x00FFFF, nullptr);
    settings_->SetBackgroundColor(0xFFFFFF, nullptr);
    settings_->SetFontStyle(1, nullptr);  // bold
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    const auto get = [this](unsigned int message, int style) {
      return editor_->SendScintilla(message, static_cast<unsigned long>(style));
    };
    const auto font = [this](int style) {
      QByteArray name(64, '\0');
      editor_->SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name.data());
      return QByteArray(name.constData());
    };
    for (const int piece :
         {kStyleBlank, kStylePlainWord, kStylePlainPiece, kStylePlainPieceNext, kStyleToolBlank,
          kStyleToolWord, kStyleToolPiece, kStyleToolPieceNext}) {
      const int look = NcLexer::LookOf(piece);
      QVERIFY(look != piece);
      for (const unsigned int message :
           {Sci::SCI_STYLEGETSIZE, Sci::SCI_STYLEGETBOLD, Sci::SCI_STYLEGETITALIC,
            Sci::SCI_STYLEGETFORE, Sci::SCI_STYLEGETBACK, Sci::SCI_STYLEGETEOLFILLED})
        QVERIFY2(get(message, piece) == get(message, look),
                 qPrintable(QString("style %1, message %2").arg(piece).arg(message)));
      QCOMPARE(font(piece), font(look));
    }
  }

  // A key typed in the middle of a long line colours the line only up to
  // where the new colours meet the old ones: every character, its raw style
  // included (the pieces the editor measures), must be what a fresh colouring
  // of the same text gives, after each key, in plain text, in a line without
  // blanks and in a tool-change line; a comment opened there runs to the end.
  void keysTypedInTheMiddleOfALongLineColourItAsAFreshColouringDoes() {
    InstallLongLineTyping(editor_);  // as a document window does
    settings_->SetHighlightLetters("GXY", nullptr);
    settings_->SetCommentStarters("(", nullptr);
    settings_->SetToolChangeBackground(0x00FFFF, nullptr);
    settings_->SetBackgroundColor(0xFFFFFF, nullptr);
    constexpr long kMiddle = 10003;
    std::string words, dense;
    for (int n = 0; words.size() < 20000; ++n)
      words += "G1 X" + std::to_string(n * 137 % 5000) + ".5 Y-" + std::to_string(n % 77) + ".25 ";
    for (int n = 0; dense.size() < 20000; ++n)
      dense += "G1X" + std::to_string(n * 137) + ".4567Y-" + std::to_string(90000 - n * 71) +
               ".25Z-1." + std::to_string(n % 97);
    constexpr long kBehind = 40;  // an edit not yet coloured, behind the keys
    const struct {
      const char* name;
      std::string line;
      const char* keys;
      const char* editBehind;
    } cases[] = {
        {"words", words, "7X1 .5Y 9", nullptr},
        {"no blanks", dense, "3G1X12.5Y7", nullptr},
        {"tool change", "T1 M6 " + words, "5 X7.25", nullptr},
        {"an edit behind not yet coloured", words, "7", "X9 "},
        {"comment opened", words, "1(X5", nullptr},
    };
    const auto raw = [](QsciScintilla* e, long k) {
      return e->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(k));
    };
    QsciScintilla fresh;
    SetEightBitMode(&fresh);
    ApplyEditorSettingsTo(&fresh, *settings_, nullptr, false, 0);
    for (const auto& c : cases) {
      SetText(editor_, c.line + "\r\nG1 X1\r\n");
      ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
      Paint(editor_);
      editor_->setFocus();
      editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(kMiddle));
      if (c.editBehind)
        editor_->SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(kMiddle + kBehind),
                               c.editBehind);
      for (const char* key = c.keys; *key; ++key) {
        QTest::keyClick(editor_, *key);
        Paint(editor_);
        const std::string text = Text(editor_);
        SetText(&fresh, text);
        fresh.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
        long wrong = -1;
        for (long k = 0; k < static_cast<long>(text.size()) && wrong < 0; ++k)
          if (raw(editor_, k) != raw(&fresh, k)) wrong = k;
        QVERIFY2(wrong < 0, qPrintable(QString("%1, key '%2': style %3 at %4, fresh %5")
                                           .arg(c.name)
                                           .arg(*key)
                                           .arg(raw(editor_, wrong))
                                           .arg(wrong)
                                           .arg(raw(&fresh, wrong))));
      }
    }
    // The comment opened in the middle colours the line to its end.
    QCOMPARE(StyleAt(editor_, EditorLineEnd(editor_, 1) - 1), int(kStyleComment));
  }

  // Keys typed on a line of megabytes take a path of their own (coloured
  // before the caret is brought into view): what the user sees must be what
  // the editor's own key handling gives.
  void keysTypedOnALongLineAreColouredScrolledAndReported() {
    InstallLongLineTyping(editor_);  // as a document window does
    settings_->SetHighlightLetters("GXY", nullptr);
    std::string line;
    while (line.size() < 20000) line += "G1 F100 X12.5 Y-3.25 ";
    const std::string original = line + "\r\nG1 X1\r\n";
    SetText(editor_, original);
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    Paint(editor_);
    QsciScintilla fresh;
    SetEightBitMode(&fresh);
    ApplyEditorSettingsTo(&fresh, *settings_, nullptr, false, 0);
    QSignalSpy caretReports(editor_, &QsciScintilla::cursorPositionChanged);
    editor_->setFocus();
    const long end = EditorLineEnd(editor_, 1);
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(end));
    const QString typed = "X7.5 Y(";
    for (int k = 0; k < typed.size(); ++k) {
      QTest::keyClick(editor_, typed[k].toLatin1());
      const long caret = editor_->SendScintilla(Sci::SCI_GETCURRENTPOS);
      QCOMPARE(caret, end + k + 1);
      // Coloured at once, before any paint, as a fresh colouring colours it.
      SetText(&fresh, Text(editor_));
      fresh.SendScintilla(Sci::SCI_COLOURISE, 0L, -1L);
      for (long p = end - 8; p <= caret; ++p)
        QVERIFY2(StyleAt(editor_, p) == StyleAt(&fresh, p),
                 qPrintable(QString("key %1: wrong colour at %2").arg(k).arg(p - end)));
      // The caret is in view.
      const long x = editor_->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, caret);
      QVERIFY2(x > 0 && x < editor_->viewport()->width(), qPrintable(QString::number(x)));
    }
    QCOMPARE(QString::fromLatin1(EditorRangeBytes(editor_, end, end + typed.size()).data(),
                                 static_cast<int>(typed.size())),
             typed);
    QCOMPARE(StyleAt(editor_, end + 6), int(kStyleComment));
    // The caret report counts the caret's place in its line.
    Paint(editor_);
    QVERIFY(!caretReports.isEmpty());
    QCOMPARE(caretReports.last().at(0).toInt(), 0);
    QCOMPARE(caretReports.last().at(1).toLongLong(), end + typed.size());
    int line1 = -1, index = -1;
    EditorCaretLineIndex(editor_, &line1, &index);
    QCOMPARE(index, static_cast<int>(end + typed.size()));
    // Undo takes every key back.
    while (editor_->isUndoAvailable()) editor_->undo();
    QCOMPARE(Text(editor_), original);

    // Overtype replaces, a selection is replaced, a read-only line keeps its text.
    const long middle = 10001;
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    editor_->SendScintilla(Sci::SCI_SETOVERTYPE, 1UL);
    QTest::keyClick(editor_, '7');
    editor_->SendScintilla(Sci::SCI_SETOVERTYPE, 0UL);
    QCOMPARE(Text(editor_).size(), original.size());
    QCOMPARE(Text(editor_)[middle], '7');
    editor_->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(middle), middle + 3L);
    QTest::keyClick(editor_, '8');
    QCOMPARE(Text(editor_).size(), original.size() - 2);
    QCOMPARE(Text(editor_)[middle], '8');
    const std::string before = Text(editor_);
    editor_->setReadOnly(true);
    QTest::keyClick(editor_, '9');
    QCOMPARE(Text(editor_), before);
  }

  // The editor lays a changed line out anew, in arrays some six bytes a
  // character. On a line of megabytes the first key used to take them all
  // as fresh pages from the system, twice the time of the keys after it.
  void theFirstKeyOnALineOfMegabytesTakesNoFreshMemory() {
    constexpr std::size_t kLineBytes = 7u << 20;  // its layout: 42 MB, some 10,000 pages
    constexpr long kFewPages = 1024;              // 4 MB
    InstallLongLineTyping(editor_);               // as a document window does
    std::string line;
    line.reserve(kLineBytes + 32);
    while (line.size() < kLineBytes) line += "G1 F100 X12.5 Y-3.25 ";
    SetText(editor_, line + "\r\nM30\r\n");
    line.clear();
    line.shrink_to_fit();
    ApplyEditorSettingsTo(editor_, *settings_, nullptr, false, 0);
    editor_->setFocus();
    const long end = EditorLineEnd(editor_, 1);
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(end));
    Paint(editor_);
    const auto pagesTaken = [] {
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      return usage.ru_minflt;
    };
    for (const char key : std::string("X1")) {
      const long before = pagesTaken();
      QTest::keyClick(editor_, key);
      Paint(editor_);
      const long taken = pagesTaken() - before;
      QVERIFY2(taken < kFewPages,
               qPrintable(QString("key %1: %2 fresh pages").arg(key).arg(taken)));
    }
    QCOMPARE(std::string(EditorRangeBytes(editor_, end, end + 2)), std::string("X1"));
  }

  void nextChangeFindsSkipsCommentsAndReportsNotFound() {
    platform::RecordingMessageService messages;
    platform::ScopedMessageService scoped(&messages);
    NcContext context = DocumentContext(*settings_, nullptr, 0);
    // A T inside a comment changes no tool; the words after a closed comment
    // are read, as the machine runs them.
    SetText(editor_, "%\r\n(T1 CHANGE) T1 M6\r\nG0 X1\r\nG0 X1 (CUT) T4 M6\r\nG1 X2 (T5)\r\n");
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(CaretLine(editor_), 2L);
    QCOMPARE(editor_->selectedText(), QString("T"));
    QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 2, 14));
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(CaretLine(editor_), 4L);
    QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 4, 14));
    // Past the T5 in the last line's comment it starts again at the top.
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(CaretLine(editor_), 2L);
    // Shift: backwards the T just found, then past the comments of line 2
    // and, from the end, of line 5, to line 4.
    GoToNextChange(editor_, context, kToolChange, true);
    QCOMPARE(CaretLine(editor_), 2L);
    GoToNextChange(editor_, context, kToolChange, true);
    QCOMPARE(CaretLine(editor_), 4L);
    QVERIFY(messages.Shown().empty());

    SetText(editor_, "%\r\nG0 X1\r\nG1 X2 (T1)\r\n");
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Pos(editor_, 2, 3)));
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(int(messages.Shown().size()), 1);
    QCOMPARE(messages.Shown()[0].text, QString("Not found"));
    QCOMPARE(messages.Shown()[0].caption, QString());
    QCOMPARE(messages.Shown()[0].icon, platform::MessageIcon::Information);
    QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 2, 3));

    // No letter for the kind: nothing shown.
    context.SetChangeLetter(kFeedChange, 0);
    QCOMPARE(FindChangeWord(editor_, context, kFeedChange, false), kNoChangeLetter);
    GoToNextChange(editor_, context, kFeedChange, false);
    QCOMPARE(int(messages.Shown().size()), 1);
  }

  void conversationalNextChangeStartsOverWithoutMessage() {
    platform::RecordingMessageService messages;
    platform::ScopedMessageService scoped(&messages);
    const NcContext context = DocumentContext(*settings_, nullptr, 3);
    SetText(editor_,
            "0 BEGIN PGM P MM\r\n1 TOOL CALL 1 Z S100\r\n2 L X+1 FMAX\r\n3 END PGM P MM\r\n");
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(CaretLine(editor_), 2L);
    GoToNextChange(editor_, context, kToolChange, false);
    QCOMPARE(CaretLine(editor_), 1L);
    QVERIFY(messages.Shown().empty());
  }

  void selectToolRangeSelectsTheSection() {
    platform::RecordingMessageService messages;
    platform::ScopedMessageService scoped(&messages);
    const NcContext context = DocumentContext(*settings_, nullptr, 0);
    // Lines:        1     2       3        4       5        6       7       8
    SetText(editor_, "%\r\nO100\r\nT1 M6\r\nG0 X1\r\nT2 M6\r\nG1 X2\r\nG1 X3\r\nM30");
    const auto range = [&](int line, int column) {
      editor_->SendScintilla(Sci::SCI_GOTOPOS,
                             static_cast<unsigned long>(Pos(editor_, line, column)));
      SelectToolRange(editor_, context);
      int l1, c1, l2, c2;
      editor_->getSelection(&l1, &c1, &l2, &c2);
      return QString("%1,%2-%3,%4").arg(l1 + 1).arg(c1 + 1).arg(l2 + 1).arg(c2 + 1);
    };
    QCOMPARE(range(1, 1), QString("2,1-2,5"));  // before the first tool change
    QCOMPARE(range(4, 2), QString("4,1-4,6"));  // inside the first tool's section
    QCOMPARE(range(6, 3), QString("6,1-7,6"));  // last tool: up to the line before the last
    QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 6, 1));
    QVERIFY(messages.Shown().empty());

    SetText(editor_, "%\r\nT1 M6");
    // Too short for a section: nothing happens.
    SelectToolRange(editor_, context);
    QVERIFY(editor_->SendScintilla(Sci::SCI_GETSELECTIONEMPTY));
  }

  void marksSetGoToAndSelectForAllTen() {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "G1 X" + std::to_string(i) + "\r\n";
    SetText(editor_, text);
    // Nothing happens before a mark was ever set.
    GoToMark(editor_, 0);
    QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), 0L);
    QVERIFY(!MarksUsed(editor_));

    for (int n = 0; n < kMarkCount; ++n) {
      editor_->SendScintilla(Sci::SCI_GOTOPOS,
                             static_cast<unsigned long>(Pos(editor_, 2 * n + 3, 2)));
      SetMark(editor_, n);
    }
    QVERIFY(MarksUsed(editor_));
    for (int n = 0; n < kMarkCount; ++n) {
      QCOMPARE(MarkLine(editor_, n), 2 * n + 3);
      editor_->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
      GoToMark(editor_, n);
      QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 2 * n + 3, 1));
      // From column 1 of line 1: to the end of the marked line, caret stays.
      editor_->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
      SelectToMark(editor_, n);
      QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), 0L);
      QCOMPARE(editor_->SendScintilla(Sci::SCI_GETANCHOR), EditorLineEnd(editor_, 2 * n + 3));
      // From column 3 of line 30: to the start of the marked line, caret there.
      editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Pos(editor_, 30, 3)));
      SelectToMark(editor_, n);
      QCOMPARE(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS), Pos(editor_, 2 * n + 3, 1));
      QCOMPARE(editor_->SendScintilla(Sci::SCI_GETANCHOR), Pos(editor_, 30, 3));
    }
    // Marks move with the text.
    editor_->SendScintilla(Sci::SCI_GOTOPOS, 0UL);
    editor_->SendScintilla(Sci::SCI_ADDTEXT, 2UL, "\r\n");
    QCOMPARE(MarkLine(editor_, 0), 4);
    // Setting a mark again moves it.
    editor_->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Pos(editor_, 1, 1)));
    SetMark(editor_, 0);
    QCOMPARE(MarkLine(editor_, 0), 1);

    ClearMark(editor_, 4);
    QVERIFY(!IsMarkSet(editor_, 4));
    QVERIFY(IsMarkSet(editor_, 5));
    ClearMark(editor_, kAllMarks);
    QVERIFY(!AnyMarkSet(editor_));
  }

  void appliedSettingsFollowTheDocumentsOptionSet() {
    auto& sets = settings_->FileTypeSets();
    sets.Ini().LoadFromText("[nc]\nFontName=DejaVu Serif\nFontSize=15\nFontInfo=3\nColorB=255\n");
    sets.RebuildFileTypes();
    settings_->SetUseEBO(true);
    int ncDoc = 0, otherDoc = 0;
    settings_->SetDocumentExtension(&ncDoc, "nc");
    settings_->SetDocumentExtension(&otherDoc, "txt");
    settings_->SetFontStyle(0, nullptr);
    auto* other = new QsciScintilla;
    SetEightBitMode(other);
    SetText(editor_, "G1 X1\r\n");
    SetText(other, "G1 X1\r\n");

    QVERIFY(!ApplyEditorSettingsTo(editor_, *settings_, &ncDoc, false, 0));
    ApplyEditorSettingsTo(other, *settings_, &otherDoc, false, 0);
    const QFont nc = EditorNcLexer(editor_)->font(kStylePlain);
    QCOMPARE(nc.family(), QString("DejaVu Serif"));
    QCOMPARE(nc.pointSize(), 15);
    QVERIFY(nc.bold() && nc.italic());
    QCOMPARE(EditorNcLexer(editor_)->paper(kStylePlain), QColor(255, 0, 0));
    // The margin takes the background colour.
    // (the editor reports colours as 0x00BBGGRR, as the settings store them)
    QCOMPARE(editor_->SendScintilla(Sci::SCI_STYLEGETBACK, long(Sci::STYLE_LINENUMBER)), 0xFFL);
    const QFont plain = EditorNcLexer(other)->font(kStylePlain);
    QVERIFY(!plain.bold() && !plain.italic());
    QVERIFY(EditorNcLexer(other)->paper(kStylePlain) != QColor(255, 0, 0));

    // Text mode draws every document plain.
    QVERIFY(ApplyEditorSettingsTo(editor_, *settings_, &ncDoc, true, 0));
    QVERIFY(EditorNcLexer(editor_)->Options().IsTextFile);
    delete other;
  }

  void languageTextRenamesTheFirstFileTypeAndDncStatusShowsDashes() {
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    auto* list = new QComboBox(&window);
    list->setObjectName("ListFiletypes");
    list->addItems({"CNC Program", "Text File", "APT / CL File", "Conversational Program"});
    auto* status = new QLabel("No information", &window);
    status->setObjectName("lblDNCStatus");
    auto* close = new QAction("Close", &window);
    close->setObjectName("cmdCloseDNC");
    window.addAction(close);

    // No language file: nothing changes.
    TranslateMainWindowTexts(&window, 1, false);
    TranslateMainWindowTexts(&window, 2, false);
    QCOMPARE(status->text(), QString("No information"));

    LanguageTexts().LoadFromText("996,X\r\n");
    TranslateMainWindowTexts(&window, 1, false);
    TranslateMainWindowTexts(&window, 2, false);
    QCOMPARE(list->itemText(0), QString("X"));
    QCOMPARE(list->itemText(1), QString("Text File"));
    QCOMPARE(list->itemText(3), QString("Conversational Program"));
    QCOMPARE(file->title(), QString("&File"));
    QCOMPARE(status->text(), QString("No information"));

    LanguageTexts().LoadFromText("300,Schliessen\r\n400,&Datei\r\n401,|Dateibefehle\r\n");
    TranslateMainWindowTexts(&window, 1, true);
    QCOMPARE(status->text(), QString("---"));
    QCOMPARE(file->title(), QString("&Datei"));
    QCOMPARE(file->menuAction()->statusTip(), QString("Dateibefehle"));
    QCOMPARE(close->text(), QString("Schliessen"));
  }

  void clipboardCommandsGiveTheEditorsOwnResult() {
    const std::string text = "N10 G1 X1\r\nN20 G1 X2\r\nN30 G1 X3\r\n";
    NcDocument document;
    document.ShowIn(editor_);
    SetText(editor_, text);
    // Cut from the middle of line 1 to the middle of line 3.
    editor_->setSelection(0, 4, 2, 4);
    CutOrDeleteSelection(document, CutMode::Cut);
    QCOMPARE(Text(editor_), std::string("N10 G1 X3\r\n"));
    QCOMPARE(QApplication::clipboard()->text(), QString("G1 X1\r\nN20 G1 X2\r\nN30 "));
    editor_->undo();
    QCOMPARE(Text(editor_), text);

    // Paste in the middle of a line: one piece of text, nothing split.
    editor_->setCursorPosition(1, 4);
    PasteClipboard(document);
    QCOMPARE(Text(editor_),
             std::string("N10 G1 X1\r\nN20 G1 X1\r\nN20 G1 X2\r\nN30 G1 X2\r\nN30 G1 X3\r\n"));
    // Paste replaces the selection.
    SetText(editor_, text);
    editor_->setSelection(0, 0, 0, 3);
    QApplication::clipboard()->setText("N99");
    PasteClipboard(document);
    QCOMPARE(Text(editor_).substr(0, 9), std::string("N99 G1 X1"));

    // Without a selection: Delete removes the character at the caret, Cut nothing.
    SetText(editor_, text);
    editor_->setCursorPosition(0, 0);
    CutOrDeleteSelection(document, CutMode::Cut);
    QCOMPARE(Text(editor_), text);
    CutOrDeleteSelection(document, CutMode::Delete);
    QCOMPARE(Text(editor_), text.substr(1));
    // Delete of a selection leaves the clipboard alone.
    editor_->setSelection(0, 0, 1, 0);
    CutOrDeleteSelection(document, CutMode::Delete);
    QCOMPARE(Text(editor_), std::string("N20 G1 X2\r\nN30 G1 X3\r\n"));
    QCOMPARE(QApplication::clipboard()->text(), QString("N99"));

    // Copy, and a clipboard without text changes nothing.
    editor_->setSelection(0, 0, 0, 3);
    CopySelection(editor_);
    QCOMPARE(QApplication::clipboard()->text(), QString("N20"));
    auto* image = new QMimeData;
    image->setData("application/octet-stream", QByteArray("x"));
    QApplication::clipboard()->setMimeData(image);
    const std::string before = Text(editor_);
    PasteClipboard(document);
    QCOMPARE(Text(editor_), before);
    QVERIFY(!QGuiApplication::overrideCursor());
  }

 private:
  std::unique_ptr<settings::RegData> settings_;
  QsciScintilla* editor_ = nullptr;
};

QTEST_MAIN(NcDocWindowTest)
#include "ncdoc_window_test.moc"
