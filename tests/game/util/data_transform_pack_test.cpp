// Numbers in byte lists: exact encodings, reads, short lists and out-of-range sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "game/util/data_transform.h"
#include "platform/core/log.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the characters of the text byte for byte, without a terminating zero, so "00042" becomes
// five bytes, 0x30 0x30 0x30 0x34 0x32.
Bytes ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One row of the write table: the call to make and the bytes it must add, not counting the byte
// the loop puts in the list beforehand.
struct WriteCase {
  const char* name;
  std::function<void(ByteList&)> write;
  Bytes expected;
};

TEST(DataTransformWrite, AppendsExactBytes) {
  // Binary rows expect the low byte first: 258 is 0x0102, so a width of 2 gives 2, 1. A width
  // above 4 is filled up with zeros, and a width of zero or less adds nothing. In the digit rows
  // the width is a minimum: 42 in 5 places gives 00042, while 123 in 2 places still keeps its
  // three digits.
  const std::vector<WriteCase> cases = {
      {"Add_Int 1", [](ByteList& l) { DataTransform::Add_Int(l, 1); }, {1, 0, 0, 0}},
      {"Add_Int -2", [](ByteList& l) { DataTransform::Add_Int(l, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"Add_Long -1", [](ByteList& l) { DataTransform::Add_Long(l, -1); }, Bytes(8, 0xFF)},
      {"Add_Long order",
       [](ByteList& l) { DataTransform::Add_Long(l, 0x0102030405060708); },
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"bit 2 of 258", [](ByteList& l) { DataTransform::addBytesBitNumber(l, 2, 258); }, {2, 1}},
      {"bit 6 of 1", [](ByteList& l) { DataTransform::addBytesBitNumber(l, 6, 1); }, {1, 0, 0, 0, 0, 0}},
      {"bit 4 of -1", [](ByteList& l) { DataTransform::addBytesBitNumber(l, 4, -1); }, Bytes(4, 0xFF)},
      {"bit 0", [](ByteList& l) { DataTransform::addBytesBitNumber(l, 0, 5); }, {}},
      {"bit negative size", [](ByteList& l) { DataTransform::addBytesBitNumber(l, -3, 5); }, {}},
      {"ascii 5 of 42", [](ByteList& l) { DataTransform::Add_AssciiNumber(l, 5, 42); }, ascii("00042")},
      {"ascii 2 of 123 keeps all digits", [](ByteList& l) { DataTransform::Add_AssciiNumber(l, 2, 123); },
       ascii("123")},
      {"ascii negative pads before sign", [](ByteList& l) { DataTransform::Add_AssciiNumber(l, 4, -5); },
       ascii("00-5")},
      {"ascii size 0", [](ByteList& l) { DataTransform::Add_AssciiNumber(l, 0, 7); }, ascii("7")},
      {"ascii int max", [](ByteList& l) { DataTransform::Add_AssciiNumber(l, 10, INT32_MAX); },
       ascii("2147483647")},
  };
  for (const auto& c : cases) {
    ByteList list{0xAA};  // appends go after what is there
    c.write(list);
    Bytes expected = c.expected;
    // The same leading byte goes into the expectation, so a write that cleared the list or put its
    // bytes in front would fail the comparison.
    expected.insert(expected.begin(), 0xAA);
    EXPECT_EQ(list.to_vector(), expected) << c.name;
  }
}

// One row of the read table. The result is held as int64_t so that -1 from a signed read and
// 4294967295 from an unsigned read stay different values.
struct ReadCase {
  const char* name;
  Bytes input;
  std::function<int64_t(ByteList&)> read;
  int64_t expected;
  std::size_t left;      // bytes still in the list afterwards
  const char* log_line;  // the one information line expected, or none
};

// The log lines are compared as whole strings, so a change of wording in the reader, even of
// punctuation, has to be made here too.
const char* const kShort4 = "資料長皮不足4byte!";
const char* const kShort8 = "資料長皮不足8byte!";

// These adapters give the readers one common signature for the table and widen their results to 64
// bits.
int64_t get_int(ByteList& l) { return DataTransform::Get_Int(l); }
int64_t get_uint(ByteList& l) { return DataTransform::Get_uInt(l); }
int64_t get_long(ByteList& l) { return DataTransform::Get_Long(l); }
// Captures the width by value, because the parameter is gone by the time the loop calls the
// returned reader.
auto bits(int n) {
  return [n](ByteList& l) -> int64_t { return DataTransform::getBytesBitNumber(l, n); };
}
auto digits(int n) {
  return [n](ByteList& l) -> int64_t { return DataTransform::getBytesAssciiNumber(l, n); };
}
// Moving returns no value, so the adapter reports the first byte left, or -1 for an empty list,
// which no byte can equal. Moving 2 in 1, 2, 3, 4, 5 therefore gives 3 with three bytes left.
auto skip(int n) {
  return [n](ByteList& l) -> int64_t {
    DataTransform::Move_Position(l, n);
    return l.empty() ? -1 : l[0];
  };
}

TEST(DataTransformRead, ValuesConsumptionAndLogs) {
  // Widths 1 to 3 are zero-extended, width 4 is signed, and a larger width takes its value from
  // the first four bytes but consumes them all. Digit reads subtract 48 in byte arithmetic, so a
  // space (32) counts as 240 and " 42" gives 240 * 100 + 42 = 24042. Sums wrap at 32 bits:
  // 9999999999 - 2 * 4294967296 = 1410065407. A digit field longer than the list returns 0 without
  // a log line, unlike the binary reads.
  const std::vector<ReadCase> cases = {
      {"Get_Int 1", {1, 0, 0, 0}, get_int, 1, 0, nullptr},
      {"Get_Int -1 leaves the rest", {0xFF, 0xFF, 0xFF, 0xFF, 9}, get_int, -1, 1, nullptr},
      {"Get_uInt max", Bytes(4, 0xFF), get_uint, 4294967295LL, 0, nullptr},
      {"Get_Int short", {1, 2, 3}, get_int, 0, 3, kShort4},
      {"Get_uInt short", {}, get_uint, 0, 0, kShort4},
      {"Get_Long -1", Bytes(8, 0xFF), get_long, -1, 0, nullptr},
      {"Get_Long min",
       {0, 0, 0, 0, 0, 0, 0, 0x80},
       get_long,
       std::numeric_limits<int64_t>::min(),
       0,
       nullptr},
      {"Get_Long short", Bytes(7, 1), get_long, 0, 7, kShort8},
      {"bit 1 of 255 is not sign-extended", {0xFF}, bits(1), 255, 0, nullptr},
      {"bit 2 of 258", {2, 1, 7}, bits(2), 258, 1, nullptr},
      {"bit 3 zero-extended", {0xFF, 0xFF, 0xFF}, bits(3), 0xFFFFFF, 0, nullptr},
      {"bit 4 signed", Bytes(4, 0xFF), bits(4), -1, 0, nullptr},
      {"bit 6 reads 4, consumes 6", {1, 0, 0, 0, 0xEE, 0xEE, 5}, bits(6), 1, 1, nullptr},
      {"bit 0", {5}, bits(0), 0, 1, nullptr},
      {"bit negative", {5}, bits(-2), 0, 1, nullptr},
      {"bit short", {1, 2, 3}, bits(4), 0, 3, "資料長皮不足!arrData.Count=3 numSize:4"},
      {"bit huge", {}, bits(INT32_MAX), 0, 0, "資料長皮不足!arrData.Count=0 numSize:2147483647"},
      {"digits 00042", ascii("00042"), digits(5), 42, 0, nullptr},
      {"digits leave the rest", ascii("12345"), digits(3), 123, 2, nullptr},
      {"space counts 240", ascii(" 42"), digits(3), 24042, 0, nullptr},
      {"zero byte counts 208", {0}, digits(1), 208, 0, nullptr},
      {"ten nines wrap", ascii("9999999999"), digits(10), 1410065407, 0, nullptr},
      {"wide field of zeros", ascii("000000000042"), digits(12), 42, 0, nullptr},
      {"place above 10^10 wraps", ascii("100000000000"), digits(12), 1215752192, 0, nullptr},
      {"digits past the end", ascii("12"), digits(3), 0, 2, nullptr},
      {"digits 0", ascii("12"), digits(0), 0, 2, nullptr},
      {"digits negative", ascii("12"), digits(-1), 0, 2, nullptr},
      {"move 2", {1, 2, 3, 4, 5}, skip(2), 3, 3, nullptr},
      {"move 0", {1, 2}, skip(0), 1, 2, nullptr},
      {"move negative", {1, 2}, skip(-4), 1, 2, nullptr},
      {"move past the end empties", {1, 2}, skip(INT32_MAX), -1, 0, nullptr},
  };
  for (const auto& c : cases) {
    ByteList list(c.input);
    // A new capture for each row keeps the lines of one read from being counted against the next.
    pf::LogCapture log;
    EXPECT_EQ(c.read(list), c.expected) << c.name;
    EXPECT_EQ(list.size(), c.left) << c.name;
    // When the size has not changed, the bytes must not have changed either. This catches a failed
    // read that takes bytes out and puts back others.
    if (c.left > 0 && c.left == c.input.size()) {
      EXPECT_EQ(list.to_vector(), c.input) << c.name;
    }
    const auto lines = log.lines();
    if (c.log_line == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.name;
    } else {
      // Stops the test here if the count is wrong, since the checks below index the first line.
      ASSERT_EQ(lines.size(), 1u) << c.name;
      EXPECT_EQ(lines[0].text, c.log_line) << c.name;
      EXPECT_EQ(lines[0].level, pf::LogLevel::Info) << c.name;
    }
  }
}

TEST(DataTransformRead, UnsignedLongKeepsTheTopBit) {
  ByteList list(Bytes(8, 0xFF));
  // Eight 0xFF bytes would be -1 as a signed number, so this fails if the value passes through a
  // signed result that is then clamped or rejected.
  EXPECT_EQ(DataTransform::Get_uLong(list), UINT64_MAX);
  EXPECT_TRUE(list.empty());
  pf::LogCapture log;
  // The first read emptied the list, so this one is eight bytes short: it gives 0 and logs the
  // same line as the signed read.
  EXPECT_EQ(DataTransform::Get_uLong(list), 0u);
  EXPECT_TRUE(log.contains(kShort8));
}

// The list holds no tags or separators, so the reads must repeat the order and widths of the
// writes. A single wrong width would shift every field after it.
TEST(DataTransformRead, WrittenNumbersReadBack) {
  ByteList list;
  DataTransform::Add_AssciiNumber(list, 5, 42);
  DataTransform::addBytesBitNumber(list, 2, 258);
  // 70000 is 0x011170, stored as 70 11 01 00 00 00 in hex. The read takes the value from the first
  // four bytes and must still skip the last two, or the next field starts too early.
  DataTransform::addBytesBitNumber(list, 6, 70000);
  DataTransform::Add_Int(list, INT32_MIN);
  DataTransform::Add_Long(list, INT64_MAX);
  // The largest int has exactly ten digits, so this field gets no padding.
  DataTransform::Add_AssciiNumber(list, 10, INT32_MAX);
  EXPECT_EQ(DataTransform::getBytesAssciiNumber(list, 5), 42);
  EXPECT_EQ(DataTransform::getBytesBitNumber(list, 2), 258);
  EXPECT_EQ(DataTransform::getBytesBitNumber(list, 6), 70000);
  EXPECT_EQ(DataTransform::Get_Int(list), INT32_MIN);
  EXPECT_EQ(DataTransform::Get_Long(list), INT64_MAX);
  EXPECT_EQ(DataTransform::getBytesAssciiNumber(list, 10), INT32_MAX);
  EXPECT_TRUE(list.empty());
}

// Nothing is set up first, so this holds only as long as no code run earlier in the same process
// has given adRate another value.
TEST(DataTransformRead, AdRateStartsAt30) { EXPECT_EQ(DataTransform::adRate, 30); }

}  // namespace
