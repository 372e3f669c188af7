/*
 * Checks the single-byte code page codec. All 256 bytes decode to 256 characters and encode back
 * unchanged. Sample bytes map both ways to their Unicode characters. Characters outside the code
 * page encode to a replacement, which is '?' unless another is given.
 */
#include "platform/cp1252_codec.h"

#include <gtest/gtest.h>

using corvelle::platform::DecodeCp1252;
using corvelle::platform::EncodeCp1252;

TEST(Cp1252Codec, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const QString text = DecodeCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1252(text), all);
}

TEST(Cp1252Codec, MapsTheCodePageCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  // Bytes such as 0x00 and 0x8D keep their own number as their code point.
  const Case cases[] = {{0x41, u'A'},   {0x80, 0x20AC}, {0x96, 0x2013},
                        {0x9F, 0x0178}, {0xB0, 0x00B0}, {0xD8, 0x00D8},
                        {0xFF, 0x00FF}, {0x8D, 0x008D}, {0x00, 0x0000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(DecodeCp1252(byte), QString(QChar(c.unicode)));
    EXPECT_EQ(EncodeCp1252(QString(QChar(c.unicode))), byte);
  }
}

TEST(Cp1252Codec, CharactersOutsideTheCodePageBecomeTheReplacement) {
  EXPECT_EQ(EncodeCp1252(QString::fromUtf8("X\xE2\x88\x85Y")), "X?Y");  // empty-set sign
  EXPECT_EQ(EncodeCp1252(QString::fromUtf8("\xCE\xA9"), '_'), "_");     // Greek omega
}
