#pragma once
// One running SHA computation for HashContext: OpenSSL's libcrypto on Linux
// (sha_digest_openssl.cpp), the system's CNG digests on Windows
// (sha_digest_cng.cpp).
#include "core/hashing/hash_method.h"

#include <cstddef>
#include <memory>

namespace spacelens {

class ShaDigest {
public:
    // Sha1, Sha256 or Sha512 (any other method gives SHA-256). Throws
    // std::runtime_error when the library cannot give the digest.
    explicit ShaDigest(HashMethod method);
    ShaDigest(const ShaDigest& other); // the same state, going on separately
    ShaDigest& operator=(const ShaDigest&) = delete;
    ~ShaDigest();

    void Update(const void* bytes, size_t count);
    // Writes the digest (at most MaxBytes) and gives its length; the digest
    // is not updated again.
    unsigned Final(unsigned char* digest);

    static constexpr unsigned MaxBytes = 64;

private:
    struct State;
    std::unique_ptr<State> S;
};

} // namespace spacelens
