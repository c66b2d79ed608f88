// Digests and DES. Cipher vectors were produced once with the openssl command-line tool
// (enc -des-cbc, key "12345678", iv "abcdefgh", PKCS#7 padding).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/util/data_transform.h"
#include "support/temp_dir.h"

namespace {

const std::string kKey = "12345678";
const std::string kIv = "abcdefgh";

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

TEST(DataTransformDigest, KnownVectors) {
  EXPECT_EQ(DataTransform::SHA1_Encrypt("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(DataTransform::SHA1_Encrypt(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(DataTransform::SHA1_Encrypt("中文"), "7be2d2d20c106eee0836c9bc2b939890a78e8fb3");  // UTF-8 bytes
  EXPECT_EQ(DataTransform::EncryptMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(DataTransform::EncryptMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
}

struct DesVector {
  std::string plain;
  std::string cipher;
};

const std::vector<DesVector> kVectors = {
    {"", "5829BC6376610989"},
    {"1234567", "5D7ECD4762613FB5"},
    {"12345678", "5143502A93BF5793EA213E94B4212294"},
    {"Hello, DES!", "00251B5F0276E470721BC679DD546F40"},
    {std::string("A\0B", 3), "9DA2872A98133374"},
};

TEST(DataTransformDes, MatchesReferenceAndRoundTrips) {
  for (const auto& v : kVectors) {
    EXPECT_EQ(DataTransform::EncryptDES(v.plain, kKey, kIv), v.cipher) << v.cipher;
    EXPECT_EQ(DataTransform::DecryptDES(v.cipher, kKey, kIv), v.plain) << v.cipher;
    EXPECT_EQ(DataTransform::DecryptDES(lower(v.cipher), kKey, kIv), v.plain) << v.cipher;
    // An odd last character, hex or not, is ignored.
    EXPECT_EQ(DataTransform::DecryptDES(v.cipher + "F", kKey, kIv), v.plain) << v.cipher;
    EXPECT_EQ(DataTransform::DecryptDES(v.cipher + "z", kKey, kIv), v.plain) << v.cipher;
  }
}

TEST(DataTransformDes, TextsCrossAsSevenBitAscii) {
  // "é" goes in as "?"; a byte above 127 comes out as "?".
  EXPECT_EQ(DataTransform::EncryptDES("café", kKey, kIv), "09206D2EE5810CFC");
  EXPECT_EQ(DataTransform::DecryptDES("69402559C75A03FF", kKey, kIv), "caf?");  // plain was caf\xE9
  // A key character outside ASCII is "?" too, so the key is still 8 bytes long.
  EXPECT_EQ(DataTransform::EncryptDES("x", "1234567é", kIv), DataTransform::EncryptDES("x", "1234567?", kIv));
}

TEST(DataTransformDes, ValidShortPaddingIsRemoved) {
  EXPECT_EQ(DataTransform::DecryptDES("863ECC5C8E3063C9", kKey, kIv), "abcdef");  // ends 02 02
}

TEST(DataTransformDes, IvIsTheCbcChainStart) {
  // A vector one bit off changes the same bit of the first plain block only.
  EXPECT_EQ(DataTransform::DecryptDES("00251B5F0276E470721BC679DD546F40", kKey, "abcdefgi"), "Hello, EES!");
}

TEST(DataTransformDes, LongTextRoundTrips) {
  std::string text((std::size_t{1} << 20) + 13, 'x');
  for (std::size_t i = 0; i < text.size(); i += 97) text[i] = static_cast<char>('A' + i % 26);
  const std::string cipher = DataTransform::EncryptDES(text, kKey, kIv);
  EXPECT_EQ(cipher.size(), 2 * (text.size() / 8 + 1) * 8);
  EXPECT_EQ(DataTransform::DecryptDES(cipher, kKey, kIv), text);
}

struct Failure {
  const char* name;
  std::string input;
  std::string key;
  std::string iv;
};

const std::string kHello = "00251B5F0276E470721BC679DD546F40";

TEST(DataTransformDes, EncryptFailureReturnsInput) {
  const std::vector<Failure> cases = {
      {"7-character key", "secret", "1234567", kIv},
      {"9-character key", "secret", "123456789", kIv},
      {"7-character iv", "secret", kKey, "abcdefg"},
      {"empty key", "secret", "", kIv},
      {"weak key", "secret", std::string(8, '\x01'), kIv},
      {"weak key with parity bits off", "secret", std::string(8, '\0'), kIv},
      {"weak key 1F1F1F1F0E0E0E0E", "secret", "\x1F\x1F\x1F\x1F\x0E\x0E\x0E\x0E", kIv},
      {"semi-weak key", "secret", "\x01\x1F\x01\x1F\x01\x0E\x01\x0E", kIv},
      {"semi-weak key, other half", "secret", "\x1F\x01\x1F\x01\x0E\x01\x0E\x01", kIv},
  };
  for (const auto& c : cases) EXPECT_EQ(DataTransform::EncryptDES(c.input, c.key, c.iv), c.input) << c.name;
}

TEST(DataTransformDes, DecryptFailureReturnsInput) {
  const std::vector<Failure> cases = {
      {"wrong key, padding fails", kHello, "87654321", kIv},
      {"7-character key", kHello, "1234567", kIv},
      {"weak key", kHello, std::string(8, '\x01'), kIv},
      {"9-character iv", kHello, kKey, "abcdefghi"},
      {"non-hex pair", "00251B5F0276E47G721BC679DD546F40", kKey, kIv},
      {"colon separators", "00:25:1B:5F:02:76:E4:70", kKey, kIv},
      {"leading space", " 00251B5F0276E470721BC679DD546F4", kKey, kIv},
      {"0x prefix", "0x251B5F0276E470", kKey, kIv},
      {"sign", "+0251B5F0276E470", kKey, kIv},
      {"not whole blocks", "00251B5F0276E470721BC6", kKey, kIv},
      {"empty", "", kKey, kIv},
      {"one digit", "0", kKey, kIv},
      {"non-ASCII text", "中文中文中文中文", kKey, kIv},
      // Blocks enciphered without padding, so their last plain bytes are bad padding.
      {"padding byte 9", "AB830E343B0E7F85", kKey, kIv},
      {"padding byte 0", "E86AA00F88D55C1F", kKey, kIv},
      {"padding bytes unequal", "60D6D447214BE789", kKey, kIv},
  };
  for (const auto& c : cases) EXPECT_EQ(DataTransform::DecryptDES(c.input, c.key, c.iv), c.input) << c.name;
}

// Without OpenSSL's legacy provider there is no DES: both directions hand their input back,
// one error line says why, and the digests still work. Runs in a fresh child process,
// because the crypto library is set up once per process.
TEST(DataTransformDesDeathTest, NoLegacyProviderFailsSafe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const cptest::TempDir no_modules("no-ossl-modules");
        setenv("OPENSSL_MODULES", no_modules.path().c_str(), 1);
        const bool ok = DataTransform::EncryptDES("abc", kKey, kIv) == "abc" &&
                        DataTransform::DecryptDES(kHello, kKey, kIv) == kHello &&
                        DataTransform::EncryptDES("abc", kKey, kIv) == "abc" &&
                        DataTransform::SHA1_Encrypt("abc") == "a9993e364706816aba3e25717850c26c9cd0d89d";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "DES-CBC unavailable");
}

}  // namespace
