// Fixed-size Big5 and UTF-8 string fields, and a whole mixed record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/util/data_transform.h"
#include "platform/core/log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the bytes by value, so the zeros are added to a copy and rows can pass literals directly.
Bytes with_zeros(Bytes b, std::size_t zeros) {
  b.insert(b.end(), zeros, 0);
  return b;
}

// One row of the writing table: a field size in bytes, the UTF-8 text to put in it, and the exact
// field expected.
struct AddCase {
  const char* name;
  int size;
  std::string text;
  Bytes expected;
};

TEST(DataTransformString, AddStringEncodesBig5AndPads) {
  // The field is filled to its size with zeros and never splits a character: "中文" needs four
  // bytes, so a size of 3 keeps A4 A4, drops the second character whole and pads with one zero.
  // Text with no Big5 form, and ill-formed input, becomes "?". An exact fit leaves no room for a
  // terminating zero.
  const std::vector<AddCase> cases = {
      {"two Big5 characters", 10, "中文", with_zeros({0xA4, 0xA4, 0xA4, 0xE5}, 6)},
      {"euro sign", 4, "€", {0xA3, 0xE1, 0, 0}},
      {"exact fit", 4, "中文", {0xA4, 0xA4, 0xA4, 0xE5}},
      {"cut character dropped", 3, "中文", {0xA4, 0xA4, 0}},
      {"cut after ASCII", 2, "a中", {'a', 0}},
      {"longer text cut", 2, "abc", {'a', 'b'}},
      {"no Big5 form", 4, "😀a", {'?', 'a', 0, 0}},
      {"ill-formed UTF-8",
       3,
       "\xFF"
       "A",
       {'?', 'A', 0}},
      {"size 0", 0, "abc", {}},
      {"negative size", -1, "abc", {}},
      {"empty text", 3, "", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    ByteList list;
    DataTransform::Add_String(list, c.size, c.text);
    EXPECT_EQ(list.to_vector(), c.expected) << c.name;
  }
}

// The length is the number of bytes Add_String needs to store the text uncut, not the number of
// characters or UTF-8 bytes.
TEST(DataTransformString, StringLengthIsBig5ByteCount) {
  EXPECT_EQ(DataTransform::Get_StringLength("中文"), 4);
  EXPECT_EQ(DataTransform::Get_StringLength("abc"), 3);
  EXPECT_EQ(DataTransform::Get_StringLength("€"), 2);
  EXPECT_EQ(DataTransform::Get_StringLength("😀"), 1);  // written as "?"
  EXPECT_EQ(DataTransform::Get_StringLength(""), 0);

  // This text takes 4 + 1 + 5 + 1 + 2 + 1 = 14 bytes, so the field has no padding and the read
  // must end at the field's size instead of at a zero.
  const std::string text = "糖果 Candy €5";
  ByteList list;
  DataTransform::Add_String(list, DataTransform::Get_StringLength(text), text);
  EXPECT_EQ(DataTransform::Get_String(list, static_cast<int>(list.size())), text);
}

// One row of the reading table; the flag chooses the UTF-8 or the Big5 reader, and the last field
// is the number of bytes that must remain.
struct GetCase {
  const char* name;
  bool utf8;
  Bytes input;
  int size;
  std::string expected;
  std::size_t left;
};

TEST(DataTransformString, GetStringDecodesAndConsumes) {
  // The whole field is consumed even if the text ends earlier: a, b, 0, c, z with size 4 gives
  // "ab" and leaves only z. In Big5 a lead byte with an impossible second byte becomes "?" and the
  // second byte is read again, so A4 30 gives "?0", while a well-formed but unmapped pair gives a
  // single "?". In UTF-8 a cut but valid start such as E4 B8 gives one U+FFFD, whereas ED A0 80
  // gives three, because A0 cannot follow ED.
  const std::vector<GetCase> cases = {
      {"Big5 text", false, with_zeros({0xA4, 0xA4, 0xA4, 0xE5}, 6), 10, "中文", 0},
      {"all zeros", false, Bytes(10, 0), 10, "", 0},
      {"ends at first zero", false, {'a', 'b', 0, 'c', 'z'}, 4, "ab", 1},
      {"no zero", false, {'a', 'b', 'c'}, 2, "ab", 1},
      {"euro sign", false, {0xA3, 0xE1}, 2, "€", 0},
      {"invalid lead byte", false, {'A', 0x85, 'B'}, 3, "A?B", 0},
      {"unmapped pair is one character", false, {0xA3, 0xC0, 'x'}, 3, "?x", 0},
      {"ASCII after a lead is kept", false, {0xA4, '0'}, 2, "?0", 0},
      {"lead cut off at the end", false, {'A', 0xA4}, 2, "A?", 0},
      {"lead before the zero", false, {0xA4, 0, 0xA4}, 3, "?", 0},
      {"bytes FA and FF", false, {0xFA, 0xFF}, 2, "??", 0},
      {"size 0", false, {'a'}, 0, "", 1},
      {"negative size", false, {'a'}, -3, "", 1},
      {"UTF-8 text", true, with_zeros({0xE4, 0xB8, 0xAD}, 3), 6, "中", 0},
      {"UTF-8 bad byte",
       true,
       {0xFF, 'a'},
       2,
       "\uFFFD"
       "a",
       0},
      {"UTF-8 truncated",
       true,
       {0xE4, 0xB8, 'x'},
       3,
       "\uFFFD"
       "x",
       0},
      {"UTF-8 surrogate", true, {0xED, 0xA0, 0x80}, 3, "\uFFFD\uFFFD\uFFFD", 0},
      {"UTF-8 overlong", true, {0xC0, 0xAF}, 2, "\uFFFD\uFFFD", 0},
      {"UTF-8 above U+10FFFF", true, {0xF4, 0x90, 0x80, 0x80}, 4, "\uFFFD\uFFFD\uFFFD\uFFFD", 0},
      {"UTF-8 cut by the field", true, {0xF0, 0x9F, 0x98, 0x80}, 3, "\uFFFD", 1},
  };
  for (const auto& c : cases) {
    ByteList list(c.input);
    pf::LogCapture log;
    const std::string got =
        c.utf8 ? DataTransform::Get_StringUTF8(list, c.size) : DataTransform::Get_String(list, c.size);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(list.size(), c.left) << c.name;
    // Replaced characters are not reported; a log line is expected only when the list is too
    // short.
    EXPECT_TRUE(log.lines().empty()) << c.name;
  }
}

// Asking for 3 bytes of a 2-byte list must not return the part that is there: both readers give
// empty text and leave the list as it was.
TEST(DataTransformString, ShortListLogsAndConsumesNothing) {
  for (const bool utf8 : {false, true}) {
    ByteList list{'a', 'b'};
    pf::LogCapture log;
    EXPECT_EQ(utf8 ? DataTransform::Get_StringUTF8(list, 3) : DataTransform::Get_String(list, 3), "");
    EXPECT_EQ(list.to_vector(), (Bytes{'a', 'b'}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "讀取之字串長度太長了!!");
    EXPECT_EQ(log.lines()[0].level, pf::LogLevel::Info);
  }
}

TEST(DataTransformString, MixedRecordReadsBackFieldByField) {
  ByteList list;
  // Four Big5 bytes and three ASCII bytes make seven, so one zero fills the field.
  DataTransform::Add_String(list, 8, "糖果abc");
  DataTransform::Add_Int(list, -123456);
  DataTransform::Add_AssciiNumber(list, 3, 7);
  DataTransform::Add_Long(list, INT64_MIN);
  // Uses all 16 bits, so a two-byte read that extended the sign would give -1 here.
  DataTransform::addBytesBitNumber(list, 2, 65535);
  DataTransform::Add_String(list, 5, "€");
  EXPECT_EQ(list.size(), 8u + 4 + 3 + 8 + 2 + 5);

  EXPECT_EQ(DataTransform::Get_String(list, 8), "糖果abc");
  EXPECT_EQ(DataTransform::Get_Int(list), -123456);
  EXPECT_EQ(DataTransform::getBytesAssciiNumber(list, 3), 7);
  EXPECT_EQ(DataTransform::Get_Long(list), INT64_MIN);
  EXPECT_EQ(DataTransform::getBytesBitNumber(list, 2), 65535);
  EXPECT_EQ(DataTransform::Get_String(list, 5), "€");
  EXPECT_TRUE(list.empty());
}

}  // namespace
