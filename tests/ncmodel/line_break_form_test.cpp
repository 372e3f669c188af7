#include "ncmodel/line_break_form.h"

#include <gtest/gtest.h>

#include <string>

namespace corvelle {
namespace {

TEST(LineBreakForm, DecidedByTheFirstLineBreak) {
  struct Case {
    std::string text;
    LineBreakForm form;
  };
  const Case cases[] = {
      {"G0 X1\r\nG1 X2\r\n", LineBreakForm::CrLf},
      {"G0 X1\nG1 X2\r\n", LineBreakForm::Lf},
      {"G0 X1\rG1 X2\n", LineBreakForm::Cr},
      // A lone CR at the very end, and a LF that follows a CR only later.
      {"G0 X1\r", LineBreakForm::Cr},
      {"\n\r\n", LineBreakForm::Lf},
      // No line break at all: the form of new documents.
      {"G0 X1", LineBreakForm::CrLf},
      {"", LineBreakForm::CrLf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(LineBreakFormOf(c.text), c.form);
  }
}

TEST(LineBreakForm, ResultsGoBackInTheDocumentsForm) {
  const std::string result = "N10 X1\r\nN20 X2\r\n\r\nN30";
  for (const LineBreakForm form : {LineBreakForm::CrLf, LineBreakForm::Lf, LineBreakForm::Cr}) {
    const std::string back = WithLineBreaks(result, form);
    const std::string lineBreak(LineBreakText(form));
    EXPECT_EQ(back, "N10 X1" + lineBreak + "N20 X2" + lineBreak + lineBreak + "N30");
    EXPECT_EQ(LineBreakFormOf(back), form);
  }
  // Mixed breaks all take the one form; other bytes stay as they are.
  EXPECT_EQ(WithLineBreaks("A\rB\nC\r\nD\n\rE\x1A", LineBreakForm::Lf), "A\nB\nC\nD\n\nE\x1A");
}

}  // namespace
}  // namespace corvelle
