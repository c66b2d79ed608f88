// DecryptDES on arbitrary hex-ish texts, keys and vectors, plus the round trip: a text
// that EncryptDES accepted must come back from DecryptDES as its 7-bit ASCII form.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/util/data_transform.h"
#include "game/util/text_codec.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string hex(const std::string& bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<uint8_t>(c) >> 4];
    out += digits[static_cast<uint8_t>(c) & 0x0F];
  }
  return out;
}

bool all_ascii(const std::string& s) {
  for (const char c : s) {
    if (static_cast<uint8_t>(c) > 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Mostly well-formed keys and vectors, so the cipher itself gets exercised.
  const std::string key = in.ConsumeBool() ? in.ConsumeBytesAsString(8) : in.ConsumeRandomLengthString(12);
  const std::string iv = in.ConsumeBool() ? in.ConsumeBytesAsString(8) : in.ConsumeRandomLengthString(12);
  const int mode = in.ConsumeIntegralInRange<int>(0, 2);
  const std::string body = in.ConsumeRemainingBytesAsString();

  if (mode == 2) {
    const std::string cipher = DataTransform::EncryptDES(body, key, iv);
    if (cipher != body) {
      check(cipher.size() == 16 * (text_codec::to_ascii(body).size() / 8 + 1));
      const std::string plain = text_codec::from_ascii(text_codec::to_ascii(body));
      check(DataTransform::DecryptDES(cipher, key, iv) == plain);
      std::string lower = cipher;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      check(DataTransform::DecryptDES(lower, key, iv) == plain);
    }
    return 0;
  }
  // Raw text, or the hex of raw bytes so the length and padding checks are reached.
  const std::string text = mode == 0 ? body : hex(body, body.size() % 2 == 0);
  const std::string plain = DataTransform::DecryptDES(text, key, iv);
  if (plain != text) {
    check(all_ascii(plain));
    check(plain.size() + 1 <= text.size() / 2);  // at least one byte of padding came off
  }
  return 0;
}
