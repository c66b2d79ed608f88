/*
 * Packs values at the end of a ByteList and unpacks them from its front. A reader checks the
 * length, decodes, then drops the field, so the next call starts at the next field; when the check
 * fails the list stays where it was. Both string readers run through get_string and differ only in
 * the decoder, while the fixed-width integer readers share get_fixed, which takes the width from
 * its type.
 */
#include "game/util/data_transform.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "game/util/text_codec.h"
#include "platform/core/log.h"

int DataTransform::adRate = 30;

namespace {

// True when the list holds at least `n` bytes (n may be negative).
bool holds(const ByteList& list, int n) { return std::cmp_greater_equal(list.size(), n); }

// Views the field in place and cuts it at the first zero byte; with no zero, find gives npos and
// the whole field is kept. The view points into the list's storage, so it must be used before the
// list changes.
std::string_view front_text(const ByteList& list, int size) {
  const auto* begin = reinterpret_cast<const char*>(list.data());
  const std::string_view field(begin, static_cast<std::size_t>(size));
  return field.substr(0, field.find('\0'));
}

template <typename T>
void add_le(ByteList& list, T value) {
  using U = std::make_unsigned_t<T>;
  // The unsigned copy carries the two's complement bits, sent lowest byte first: 258 as a 32-bit
  // value becomes 2, 1, 0, 0.
  const U bits = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) list.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// The caller must already know that the list holds `count` bytes and that `count` is at most
// sizeof(U), since a wider shift would be undefined.
template <typename U>
U read_le(const ByteList& list, std::size_t count) {
  U value = 0;
  for (std::size_t i = 0; i < count; ++i) value |= static_cast<U>(list[i]) << (8 * i);
  return value;
}

// Reads a fixed-size string field and hands its text to `decode`.
template <typename Decode>
std::string get_string(ByteList& list, int size, Decode decode) {
  if (!holds(list, size)) {
    pf::log_info("讀取之字串長度太長了!!");
    return "";
  }
  // A negative size passes the check above, so it has to stop here before the casts to size_t make
  // it huge.
  if (size <= 0) return "";
  const std::string_view text = front_text(list, size);
  // Decoding comes before the drop because `text` still points into the list. The drop then takes
  // the full field, including whatever follows the first zero byte.
  std::string result = text.empty() ? std::string() : decode(text);
  list.drop_front(static_cast<std::size_t>(size));
  return result;
}

template <typename U>
U get_fixed(ByteList& list, std::string_view short_line) {
  if (list.size() < sizeof(U)) {
    pf::log_info(short_line);
    return 0;
  }
  const U value = read_le<U>(list, sizeof(U));
  list.drop_front(sizeof(U));
  return value;
}

constexpr std::string_view kShort4 = "資料長皮不足4byte!";
constexpr std::string_view kShort8 = "資料長皮不足8byte!";

}  // namespace

void DataTransform::Add_String(ByteList& arrData, int strSize, const std::string& strData) {
  if (strSize <= 0) return;
  const auto size = static_cast<std::size_t>(strSize);
  // The encoder stops at whole characters within `size`, so the padding length cannot go below
  // zero. With size 5, three two-byte characters give 4 bytes of text and one zero.
  const std::string encoded = text_codec::to_big5(strData, size);
  arrData.append(reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size());
  arrData.append_zeros(size - encoded.size());
}

std::string DataTransform::Get_String(ByteList& arrData, int strSize) {
  return get_string(arrData, strSize, [](std::string_view t) { return text_codec::from_big5(t); });
}

std::string DataTransform::Get_StringUTF8(ByteList& arrData, int strSize) {
  return get_string(arrData, strSize, [](std::string_view t) { return text_codec::sanitize_utf8(t); });
}

int32_t DataTransform::Get_StringLength(const std::string& str) {
  const std::size_t n = text_codec::to_big5(str).size();
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

void DataTransform::Add_AssciiNumber(ByteList& arrData, int numSize, int num) {
  const std::string digits = std::to_string(num);
  // The minus sign counts towards the width and the zeros go before it: at numSize 3, 5 becomes
  // "005" and -5 becomes "0-5".
  for (int i = static_cast<int>(digits.size()); i < numSize; ++i) arrData.push_back('0');
  arrData.append(reinterpret_cast<const uint8_t*>(digits.data()), digits.size());
}

int32_t DataTransform::getBytesAssciiNumber(ByteList& arrData, int numSize) {
  if (numSize <= 0 || !holds(arrData, numSize)) return 0;
  // Unsigned arithmetic: out-of-range fields wrap instead of overflowing.
  uint32_t sum = 0;
  // Starts at the last character, worth 1, and moves to the front: "042" gives 2 * 1 + 4 * 10 + 0
  // * 100 = 42.
  uint32_t place = 1;
  for (int i = numSize - 1; i >= 0; --i) {
    sum += static_cast<uint8_t>(arrData[static_cast<std::size_t>(i)] - 48) * place;
    place *= 10;
  }
  arrData.drop_front(static_cast<std::size_t>(numSize));
  return static_cast<int32_t>(sum);
}

void DataTransform::Add_Int(ByteList& arrData, int32_t num) { add_le(arrData, num); }

int32_t DataTransform::Get_Int(ByteList& arrData) {
  // The bits are read unsigned and then reinterpreted, so four bytes of 255 give -1.
  return static_cast<int32_t>(get_fixed<uint32_t>(arrData, kShort4));
}

uint32_t DataTransform::Get_uInt(ByteList& arrData) { return get_fixed<uint32_t>(arrData, kShort4); }

void DataTransform::Add_Long(ByteList& arrData, int64_t num) { add_le(arrData, num); }

int64_t DataTransform::Get_Long(ByteList& arrData) {
  return static_cast<int64_t>(get_fixed<uint64_t>(arrData, kShort8));
}

uint64_t DataTransform::Get_uLong(ByteList& arrData) { return get_fixed<uint64_t>(arrData, kShort8); }

void DataTransform::addBytesBitNumber(ByteList& arrData, int numSize, int32_t num) {
  const auto bits = static_cast<uint32_t>(num);
  // The test against 4 also keeps the shift below the 32 bits of the value. For -1 at numSize 6
  // this writes four bytes of 255 and two zeros.
  for (int i = 0; i < numSize; ++i) arrData.push_back(i < 4 ? static_cast<uint8_t>(bits >> (8 * i)) : 0);
}

int32_t DataTransform::getBytesBitNumber(ByteList& arrData, int numSize) {
  if (!holds(arrData, numSize)) {
    pf::log_info("資料長皮不足!arrData.Count=" + std::to_string(arrData.size()) +
                 " numSize:" + std::to_string(numSize));
    return 0;
  }
  if (numSize <= 0) return 0;
  const auto count = static_cast<std::size_t>(numSize);
  // Capping at 4 keeps read_le within uint32_t, while the drop below still takes the full field. A
  // -1 written in one byte comes back as 255.
  const auto value = static_cast<int32_t>(read_le<uint32_t>(arrData, std::min<std::size_t>(count, 4)));
  arrData.drop_front(count);
  return value;
}

void DataTransform::Move_Position(ByteList& arrData, int indexoff) {
  // Without this test a negative offset would turn into a huge size_t and empty the list.
  if (indexoff > 0) arrData.drop_front(static_cast<std::size_t>(indexoff));
}
