// Windows: SHA digests from the system's Cryptography API: Next Generation
// (bcrypt.dll). One algorithm provider per method, opened once and shared by
// every thread; each digest has its own hash object.
#include "core/hashing/sha_digest.h"

#include <windows.h> // WIN32_LEAN_AND_MEAN and NOMINMAX come from the build

#include <bcrypt.h>

#include <stdexcept>

namespace spacelens {

namespace {

bool Succeeded(NTSTATUS status)
{
    // NTSTATUS success and informational codes are non-negative; only errors are negative.
    return status >= 0;
}

[[noreturn]] void Unavailable()
{
    // Every failure to get or run a digest surfaces as this one std::runtime_error, as
    // sha_digest.h states.
    throw std::runtime_error("Prüfsummenverfahren nicht verfügbar");
}

struct Provider {
    BCRYPT_ALG_HANDLE Algorithm = nullptr;
    DWORD ObjectBytes = 0;
    DWORD DigestBytes = 0;
};

const Provider& ProviderOf(HashMethod method)
{
    // Any failed step leaves Algorithm null, which the constructor reports as unavailable.
    const auto open = [](const wchar_t* name) {
        Provider provider;
        DWORD got = 0;
        if (!Succeeded(::BCryptOpenAlgorithmProvider(&provider.Algorithm, name, nullptr, 0)) ||
            !Succeeded(::BCryptGetProperty(provider.Algorithm, BCRYPT_OBJECT_LENGTH,
                                           reinterpret_cast<PUCHAR>(&provider.ObjectBytes), sizeof(DWORD), &got, 0)) ||
            !Succeeded(::BCryptGetProperty(provider.Algorithm, BCRYPT_HASH_LENGTH,
                                           reinterpret_cast<PUCHAR>(&provider.DigestBytes), sizeof(DWORD), &got, 0)))
            provider.Algorithm = nullptr;
        return provider;
    };
    // Opened on first use (thread-safe), kept for the program's run.
    static const Provider sha1 = open(BCRYPT_SHA1_ALGORITHM);
    // The first call of ProviderOf initialises all three statics, whatever method it asks for.
    static const Provider sha256 = open(BCRYPT_SHA256_ALGORITHM);
    static const Provider sha512 = open(BCRYPT_SHA512_ALGORITHM);
    switch (method) {
    case HashMethod::Sha1:
        return sha1;
    case HashMethod::Sha512:
        return sha512;
    // Sha256 and any other method share the SHA-256 provider.
    default:
        return sha256;
    }
}

} // namespace

// Object is the memory CNG keeps the hash state in; the destructor body runs before the members
// are destroyed, so Hash is destroyed while its buffer still exists.
struct ShaDigest::State {
    const Provider* Algorithm = nullptr;
    std::unique_ptr<UCHAR[]> Object;
    BCRYPT_HASH_HANDLE Hash = nullptr;
    ~State()
    {
        if (Hash)
            ::BCryptDestroyHash(Hash);
    }
};

ShaDigest::ShaDigest(HashMethod method) : S(std::make_unique<State>())
{
    S->Algorithm = &ProviderOf(method);
    // A digest longer than MaxBytes would not fit the buffer HashContext passes to Final.
    if (!S->Algorithm->Algorithm || S->Algorithm->DigestBytes > MaxBytes)
        Unavailable();
    S->Object = std::make_unique<UCHAR[]>(S->Algorithm->ObjectBytes);
    if (!Succeeded(::BCryptCreateHash(S->Algorithm->Algorithm, &S->Hash, S->Object.get(), S->Algorithm->ObjectBytes,
                                      nullptr, 0, 0)))
        Unavailable();
}

ShaDigest::ShaDigest(const ShaDigest& other) : S(std::make_unique<State>())
{
    // The provider has program lifetime and is shared; the copy gets its own object buffer of the
    // same size before duplicating the state into it.
    S->Algorithm = other.S->Algorithm;
    S->Object = std::make_unique<UCHAR[]>(S->Algorithm->ObjectBytes);
    if (!Succeeded(::BCryptDuplicateHash(other.S->Hash, &S->Hash, S->Object.get(), S->Algorithm->ObjectBytes, 0)))
        Unavailable();
}

ShaDigest::~ShaDigest() = default;

void ShaDigest::Update(const void* bytes, size_t count)
{
    // BCryptHashData takes at most 4 GiB - 1 a call.
    const auto* at = static_cast<const UCHAR*>(bytes);
    while (count > 0) {
        // Pieces of at most 1 GiB stay under the ULONG limit; e.g. 5 GiB take five calls.
        const ULONG piece = count > 0x40000000u ? 0x40000000u : static_cast<ULONG>(count);
        ::BCryptHashData(S->Hash, const_cast<PUCHAR>(at), piece, 0);
        at += piece;
        count -= piece;
    }
}

unsigned ShaDigest::Final(unsigned char* digest)
{
    // The provider's hash length, e.g. 32 for SHA-256, is the exact size BCryptFinishHash fills.
    const DWORD length = S->Algorithm->DigestBytes;
    if (!Succeeded(::BCryptFinishHash(S->Hash, digest, length, 0)))
        Unavailable();
    return length;
}

} // namespace spacelens
