#pragma once
// Packing of fixed-layout records into a ByteList and reading them back from its front,
// plus digests and the DES cipher on texts. Nothing in a record says how wide a field is:
// the reader repeats the writer's sequence of operations and sizes.
//
// Texts are UTF-8. Fixed-size strings are Big5 (code page 950) on the wire:
// - a character Big5 cannot hold is written as "?"; ill-formed UTF-8 counts as such;
// - a two-byte character that `strSize` would cut is dropped whole and its place padded
//   with zero bytes, so a field never ends in half a character;
// - on reading, an invalid or unmapped Big5 sequence reads as "?", and ill-formed UTF-8
//   (Get_StringUTF8) as U+FFFD.
//
// Every reader is safe on any list and any size:
// - the short-list readers log, return "" or 0 and consume nothing (see below);
// - a size of 0 or less reads nothing, returns "" or 0 and consumes nothing;
// - getBytesAssciiNumber with more characters than the list holds returns 0 and consumes
//   nothing (it writes no log line);
// - getBytesBitNumber with 5 or more bytes reads the value from the first 4 and consumes
//   all of them, mirroring addBytesBitNumber's zero tail;
// - Move_Position past the end empties the list; a negative offset does nothing.
#include <cstdint>
#include <string>

#include "game/util/byte_list.h"

class DataTransform {
 public:
  // Declared for callers that pace ads; no operation reads it.
  static int adRate;

  // Fixed-size Big5 string: exactly strSize bytes, zero-padded (nothing if strSize <= 0).
  static void Add_String(ByteList& arrData, int strSize, const std::string& strData);
  // Reads strSize bytes; the text ends at the first zero byte. Short list: logs
  // "讀取之字串長度太長了!!" and returns "".
  static std::string Get_String(ByteList& arrData, int strSize);
  static std::string Get_StringUTF8(ByteList& arrData, int strSize);
  // Bytes of `str` in Big5: the strSize Add_String needs to keep all of it.
  static int32_t Get_StringLength(const std::string& str);

  // Decimal digits left-padded with "0" to numSize; a longer number is written whole, a
  // negative one with its minus sign (it does not read back).
  static void Add_AssciiNumber(ByteList& arrData, int numSize, int num);
  // Each byte counts (byte - 48) mod 256 at its decimal place, so a space counts as 240.
  // The sum wraps modulo 2^32.
  static int32_t getBytesAssciiNumber(ByteList& arrData, int numSize);

  // Little-endian two's complement. Short list: logs "資料長皮不足4byte!" (32-bit) or
  // "資料長皮不足8byte!" (64-bit) and returns 0.
  static void Add_Int(ByteList& arrData, int32_t num);
  static int32_t Get_Int(ByteList& arrData);
  static uint32_t Get_uInt(ByteList& arrData);
  static void Add_Long(ByteList& arrData, int64_t num);
  static int64_t Get_Long(ByteList& arrData);
  static uint64_t Get_uLong(ByteList& arrData);

  // The first numSize bytes of num's 4-byte little-endian form, then zero bytes.
  static void addBytesBitNumber(ByteList& arrData, int numSize, int32_t num);
  // Zero-extended, never sign-extended. Short list: logs
  // "資料長皮不足!arrData.Count=<count> numSize:<numSize>" and returns 0.
  static int32_t getBytesBitNumber(ByteList& arrData, int numSize);

  static void Move_Position(ByteList& arrData, int indexoff);

  // Digests of the text's bytes: SHA-1 as 40 lower-case hex digits, MD5 as 32 upper-case.
  static std::string SHA1_Encrypt(const std::string& Source_String);
  static std::string EncryptMD5(const std::string& original);

  // DES-CBC with PKCS#7 padding. Key and iv are 8 characters of 7-bit ASCII; weak and
  // semi-weak keys are refused. Texts cross as 7-bit ASCII ("?" for anything else, both
  // ways); the cipher text is upper-case hex. On any failure the input comes back as it
  // was: bad key or iv, a non-hex pair, a length that is not a whole number of blocks
  // (an empty cipher text included), bad padding, or no DES in the crypto library.
  // DecryptDES reads upper or lower case and ignores an odd last character.
  static std::string EncryptDES(const std::string& original, const std::string& key, const std::string& iv);
  static std::string DecryptDES(const std::string& hexString, const std::string& key, const std::string& iv);
};
