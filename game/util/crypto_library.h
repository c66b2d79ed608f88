#pragma once
// The digests and the DES cipher, fetched once from a private OpenSSL library context.
// DES lives only in OpenSSL's legacy provider, and loading that provider into the shared
// default context would stop the default provider from loading there by itself; a private
// context with both loaded leaves every other OpenSSL user of the process untouched.
#include <openssl/types.h>

namespace crypto_library {

// Null when the algorithm could not be fetched (one error line is logged at first use).
const EVP_MD* sha1();
const EVP_MD* md5();
const EVP_CIPHER* des_cbc();

}  // namespace crypto_library
