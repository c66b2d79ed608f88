// Digests and the DES cipher of DataTransform.
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/crypto_library.h"
#include "game/util/data_transform.h"
#include "game/util/text_codec.h"

namespace {

using Block = std::array<uint8_t, 8>;

// The 4 weak and 12 semi-weak DES keys. The cipher ignores the low (parity) bit of every
// key byte, so keys are compared with it masked.
constexpr std::array<Block, 16> kWeakKeys = {{
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE},
    {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1},
    {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1},
    {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE},
    {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E},
    {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE},
    {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1},
}};

// The inner loop ends at the first differing byte. Masking with 0xFE makes 0x1E and 0x1F equal, so
// changing parity bits does not get a listed key accepted.
bool is_weak(const Block& key) {
  for (const Block& weak : kWeakKeys) {
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) same = (key[i] & 0xFE) == (weak[i] & 0xFE);
    if (same) return true;
  }
  return false;
}

// 8 characters of 7-bit ASCII, or nothing.
std::optional<Block> ascii_block(const std::string& text) {
  const std::string bytes = text_codec::to_ascii(text);
  // The length is checked after conversion, because these bytes are what the cipher receives.
  // Eight is both the key size and the block size of DES, so one helper serves key and iv.
  if (bytes.size() != 8) return std::nullopt;
  Block block{};
  for (std::size_t i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(bytes[i]);
  return block;
}

// Only keys go through the weak-key test; an iv is taken from ascii_block directly.
std::optional<Block> des_key(const std::string& key) {
  auto block = ascii_block(key);
  if (!block || is_weak(*block)) return std::nullopt;
  return block;
}

std::string to_hex(const uint8_t* data, std::size_t size, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // The high half goes first: 0xAF becomes "AF" or "af".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0x0F];
  }
  return out;
}

// Returns -1 for anything that is not a hex digit, so that from_hex can tell it from a real 0.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two digits per byte, nothing else allowed (no separators, signs or spaces); an odd last
// digit is ignored.
std::optional<std::string> from_hex(std::string_view hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  // Comparing i + 1 skips an odd last digit and also copes with an empty text. "4A6" gives the
  // single byte 4 * 16 + 10 = 74.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = hex_value(hex[i]);
    const int lo = hex_value(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// An empty result means failure only: even an empty text has a digest of full length. The error
// queue is cleared so that later OpenSSL calls on this thread do not pick up a stale error.
std::string digest(const EVP_MD* md, const std::string& text, bool upper) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (md == nullptr || EVP_Digest(text.data(), text.size(), out, &size, md, nullptr) != 1) {
    ERR_clear_error();
    return "";
  }
  return to_hex(out, size, upper);
}

// Lets unique_ptr release the context on every early return of des_cbc.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One DES-CBC pass with PKCS#7 padding over all of `input`; nothing on any failure.
std::optional<std::string> des_cbc(const std::string& input, const Block& key, const Block& iv,
                                   bool encrypt) {
  const EVP_CIPHER* cipher = crypto_library::des_cbc();
  if (cipher == nullptr) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  // Padding is on by default in EVP, and nothing here switches it off. The last argument but one
  // selects the direction, 1 for encryption.
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0, nullptr) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  // Padding adds 1 to 8 bytes, so one extra block is enough for the largest output: 5 bytes become
  // 8, and 8 become 16.
  std::string out(input.size() + 8, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  const auto* src = reinterpret_cast<const unsigned char*>(input.data());
  std::size_t written = 0;
  // EVP counts in int: feed long inputs in slices.
  constexpr std::size_t kSlice = std::size_t{1} << 20;
  for (std::size_t done = 0; done < input.size();) {
    const std::size_t n = std::min(kSlice, input.size() - done);
    int produced = 0;
    if (EVP_CipherUpdate(ctx.get(), dst + written, &produced, src + done, static_cast<int>(n)) != 1) {
      ERR_clear_error();
      return std::nullopt;
    }
    // The output advances by what was produced, not by n: EVP holds back an incomplete block, and
    // when decrypting also the last full one, until a later call.
    written += static_cast<std::size_t>(produced);
    done += n;
  }
  // Must follow the last update. When encrypting it writes the padded final block; when decrypting
  // it checks the padding and releases the remaining text.
  int produced = 0;
  if (EVP_CipherFinal_ex(ctx.get(), dst + written, &produced) != 1) {  // bad length or padding
    ERR_clear_error();
    return std::nullopt;
  }
  // Trims the spare room so that the string's length is the exact output length, which the callers
  // rely on.
  out.resize(written + static_cast<std::size_t>(produced));
  return out;
}

}  // namespace

std::string DataTransform::SHA1_Encrypt(const std::string& Source_String) {
  return digest(crypto_library::sha1(), Source_String, false);
}

std::string DataTransform::EncryptMD5(const std::string& original) {
  return digest(crypto_library::md5(), original, true);
}

// Checks key and iv first, then converts the text to ASCII, encrypts it and prints the bytes as
// hex. A 5-character text fills one block and gives 16 digits; 8 characters need a second block
// for padding and give 32. A failure returns `original` itself, not its ASCII form.
std::string DataTransform::EncryptDES(const std::string& original, const std::string& key,
                                      const std::string& iv) {
  const auto k = des_key(key);
  const auto v = ascii_block(iv);
  if (!k || !v) return original;
  const auto cipher = des_cbc(text_codec::to_ascii(original), *k, *v, true);
  if (!cipher) return original;
  return to_hex(reinterpret_cast<const uint8_t*>(cipher->data()), cipher->size(), true);
}

// Undoes EncryptDES step by step: hex to bytes, cipher, then ASCII to text. 16 digits make one
// block and go on to the cipher; 18 digits make 9 bytes, so the input is returned before any
// decryption.
std::string DataTransform::DecryptDES(const std::string& hexString, const std::string& key,
                                      const std::string& iv) {
  const auto k = des_key(key);
  const auto v = ascii_block(iv);
  if (!k || !v) return hexString;
  const auto bytes = from_hex(hexString);
  // A PKCS#7 cipher text holds at least one block; OpenSSL would report an empty one as bad.
  if (!bytes || bytes->empty() || bytes->size() % 8 != 0) return hexString;
  const auto plain = des_cbc(*bytes, *k, *v, false);
  if (!plain) return hexString;
  return text_codec::from_ascii(*plain);
}
