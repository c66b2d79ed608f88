// Drives the byte-list readers (and the writers, to build records worth reading) with
// arbitrary lists, sizes and texts, and checks what every read must keep: it consumes
// exactly its field or nothing, and every text it returns is well-formed UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/util/data_transform.h"
#include "game/util/text_codec.h"
#include "platform/core/log.h"

namespace {

// abort() makes the fuzzer record the input as a crash, and unlike assert it still works when
// NDEBUG is defined.
void check(bool ok) {
  if (!ok) std::abort();
}

// The bytes a field of `size` takes from a list of `before`: all of it or nothing.
std::size_t expected_after(std::size_t before, int size) {
  // The cast is reached only for a positive size, so a negative one cannot become a huge unsigned
  // value. From 10 bytes, a size of 4 leaves 6, while 11, 0 and -3 leave all 10.
  if (size <= 0 || static_cast<std::size_t>(size) > before) return before;
  return before - static_cast<std::size_t>(size);
}

// One branch stays near real field sizes, with zero and negatives included; the other spans the
// whole int range, where careless size arithmetic would overflow.
int pick_size(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-2, 40) : in.ConsumeIntegral<int>();
}

void check_text(const std::string& text, std::size_t max_bytes) {
  check(text_codec::sanitize_utf8(text) == text);
  check(text.find('\0') == std::string::npos);
  // A bad byte may turn into U+FFFD, which takes three bytes in UTF-8, so 4 consumed bytes give at
  // most 12.
  check(text.size() <= 3 * max_bytes);
}

}  // namespace

// Plays the input as a small program: the first draws fill the list, then each op reads from its
// front or appends to its end, so later reads meet what earlier ops left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    pf::set_log_to_stderr(false);
    return true;
  }();
  (void)quiet;

  FuzzedDataProvider in(data, size);
  ByteList list;
  const auto start = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 256));
  list.append(start.data(), start.size());

  // Drawing op uses up input on each pass, so the loop ends. Draws made after the data has run out
  // give default values instead of failing.
  while (in.remaining_bytes() > 0) {
    const std::size_t before = list.size();
    const int op = in.ConsumeIntegralInRange<int>(0, 13);
    switch (op) {
      case 0:
      case 1: {
        const int n = pick_size(in);
        const std::string s =
            op == 0 ? DataTransform::Get_String(list, n) : DataTransform::Get_StringUTF8(list, n);
        check(list.size() == expected_after(before, n));
        // The difference is what this read really took. A refused read took 0 bytes, so its text
        // must be empty.
        check_text(s, before - list.size());
        break;
      }
      case 2:
        DataTransform::Get_Int(list);
        check(list.size() == expected_after(before, 4));
        break;
      case 3:
        DataTransform::Get_uLong(list);
        check(list.size() == expected_after(before, 8));
        break;
      case 4: {
        const int n = pick_size(in);
        const int32_t v = DataTransform::getBytesBitNumber(list, n);
        check(list.size() == expected_after(before, n));
        // One byte must stay below 256 and three below 16777216. The bound stops at three because
        // a shift by 32 would overflow int32_t.
        if (n > 0 && n < 4) check(v >= 0 && v < (int32_t{1} << (8 * n)));  // zero-extended
        break;
      }
      case 5: {
        const int n = pick_size(in);
        DataTransform::getBytesAssciiNumber(list, n);
        check(list.size() == expected_after(before, n));
        break;
      }
      case 6: {
        const int n = pick_size(in);
        DataTransform::Move_Position(list, n);
        // A move past the end stops at the end, where a field read would be refused: from 10
        // bytes, moving 40 leaves 0 but reading 40 leaves 10.
        check(list.size() ==
              (n <= 0 ? before : before - std::min<std::size_t>(before, static_cast<std::size_t>(n))));
        break;
      }
      case 7: {  // a string field, written then read back as the next field
        const int n = in.ConsumeIntegralInRange<int>(-2, 64);
        const std::string text = in.ConsumeRandomLengthString(64);
        ByteList field;
        DataTransform::Add_String(field, n, text);
        check(field.size() == static_cast<std::size_t>(std::max(n, 0)));
        const std::string back = DataTransform::Get_String(field, n);
        check(field.empty());
        check_text(back, static_cast<std::size_t>(std::max(n, 0)));
        list.append(field.data(), field.size());
        break;
      }
      case 8: {
        const std::string text = in.ConsumeRandomLengthString(64);
        const int32_t len = DataTransform::Get_StringLength(text);
        // The reported length may be shorter than the text but not longer, and a field of that
        // width must append just that many bytes.
        check(len >= 0 && static_cast<std::size_t>(len) <= text.size());
        DataTransform::Add_String(list, len, text);
        check(list.size() == before + static_cast<std::size_t>(len));
        break;
      }
      case 9: {  // a non-negative number of at most 10 digits reads back
        const int n = in.ConsumeIntegralInRange<int>(-2, 12);
        const int v = in.ConsumeIntegral<int>();
        ByteList field;
        DataTransform::Add_AssciiNumber(field, n, v);
        const auto width = static_cast<int>(field.size());
        // Copied into the main list first, because the read back below consumes field.
        list.append(field.data(), field.size());
        // Ten digits hold the largest int, 2147483647. The check applies whatever n was, so a
        // narrow request such as n = 2 for 12345 must still produce a field that holds every
        // digit.
        if (v >= 0 && width <= 10) check(DataTransform::getBytesAssciiNumber(field, width) == v);
        break;
      }
      case 10: {
        const int n = in.ConsumeIntegralInRange<int>(-2, 12);
        DataTransform::addBytesBitNumber(list, n, in.ConsumeIntegral<int32_t>());
        check(list.size() == before + static_cast<std::size_t>(std::max(n, 0)));
        break;
      }
      case 11:
        DataTransform::Add_Int(list, in.ConsumeIntegral<int32_t>());
        break;
      case 12:
        DataTransform::Add_Long(list, in.ConsumeIntegral<int64_t>());
        break;
      default: {
        const auto more = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 32));
        list.append(more.data(), more.size());
        break;
      }
    }
  }
  return 0;
}
