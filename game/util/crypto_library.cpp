/*
 * Loads two OpenSSL providers into a private context and fetches the algorithms from them once, on
 * the first call to any accessor. The accessors hand out pointers that the static Library goes on
 * owning, so callers must not free them.
 */
#include "game/util/crypto_library.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "platform/core/log.h"

namespace crypto_library {
namespace {

class Library {
 public:
  Library() {
    ctx_ = OSSL_LIB_CTX_new();
    if (ctx_ != nullptr) {
      default_ = OSSL_PROVIDER_load(ctx_, "default");
      legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    }
    // The fetches are guarded per provider: without the legacy one the digests still work, and
    // only the DES pointer stays null.
    if (default_ != nullptr) {
      sha1_ = EVP_MD_fetch(ctx_, "SHA1", nullptr);
      md5_ = EVP_MD_fetch(ctx_, "MD5", nullptr);
    }
    if (legacy_ != nullptr) des_ = EVP_CIPHER_fetch(ctx_, "DES-CBC", nullptr);
    if (sha1_ == nullptr || md5_ == nullptr) pf::log_error("SHA-1/MD5 unavailable: digests come back empty");
    if (des_ == nullptr) {
      pf::log_error(
          "DES-CBC unavailable (OpenSSL legacy provider not loaded): DES texts come back unchanged");
    }
    // Failed loads leave entries on this thread's error queue; they are not anyone's concern.
    ERR_clear_error();
  }
  // Releases in reverse order of creation: algorithms, then their providers, then the context all
  // of them were made in. The EVP and context free functions accept null, so a partly built
  // Library is handled too.
  ~Library() {
    EVP_CIPHER_free(des_);
    EVP_MD_free(md5_);
    EVP_MD_free(sha1_);
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
    OSSL_LIB_CTX_free(ctx_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* default_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  EVP_MD* sha1_ = nullptr;
  EVP_MD* md5_ = nullptr;
  EVP_CIPHER* des_ = nullptr;
};

// Built on first use; C++ makes the construction of a local static thread-safe.
const Library& library() {
  static const Library lib;
  return lib;
}

}  // namespace

const EVP_MD* sha1() { return library().sha1_; }
const EVP_MD* md5() { return library().md5_; }
const EVP_CIPHER* des_cbc() { return library().des_; }

}  // namespace crypto_library
