// Linux: SHA digests from OpenSSL's libcrypto (it uses the processor's SHA
// instructions).
#include "core/hashing/sha_digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace spacelens {

struct ShaDigest::State {
    // The context may be null if allocation fails; both constructors check it before use.
    EVP_MD_CTX* Context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(Context); }
};

namespace {

// Any method other than Sha1 or Sha512 gives SHA-256, as the header states.
const EVP_MD* DigestOf(HashMethod method)
{
    switch (method) {
    case HashMethod::Sha1:
        return EVP_sha1();
    case HashMethod::Sha512:
        return EVP_sha512();
    default:
        return EVP_sha256();
    }
}

} // namespace

ShaDigest::ShaDigest(HashMethod method) : S(std::make_unique<State>())
{
    if (!S->Context || EVP_DigestInit_ex(S->Context, DigestOf(method), nullptr) != 1)
        throw std::runtime_error("Prüfsummenverfahren nicht verfügbar");
}

ShaDigest::ShaDigest(const ShaDigest& other) : S(std::make_unique<State>())
{
    // The copied context carries on from the same running state.
    if (!S->Context || EVP_MD_CTX_copy_ex(S->Context, other.S->Context) != 1)
        throw std::runtime_error("Prüfsummenverfahren nicht verfügbar");
}

ShaDigest::~ShaDigest() = default;

void ShaDigest::Update(const void* bytes, size_t count)
{
    EVP_DigestUpdate(S->Context, bytes, count);
}

unsigned ShaDigest::Final(unsigned char* digest)
{
    static_assert(EVP_MAX_MD_SIZE >= MaxBytes);
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(S->Context, full, &length);
    // OpenSSL writes into a buffer of its own maximum size; at most MaxBytes are copied out and
    // reported, e.g. 20 for SHA-1.
    for (unsigned i = 0; i < length && i < MaxBytes; ++i)
        digest[i] = full[i];
    return length < MaxBytes ? length : MaxBytes;
}

} // namespace spacelens
