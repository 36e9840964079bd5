#pragma once
// One streaming digest computation: HashInit, any number of HashUpdate
// calls, one HashFinal, which gives the digest text.
#include "core/hashing/hash_method.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace spacelens {

class HashContext {
public:
    HashContext(const HashContext& other);
    HashContext& operator=(const HashContext& other);
    HashContext(HashContext&& other) noexcept;
    HashContext& operator=(HashContext&& other) noexcept;
    ~HashContext();

    HashMethod Method() const { return MethodUsed; }

private:
    explicit HashContext(HashMethod method);
    friend HashContext HashInit(HashMethod method);
    friend void HashUpdate(HashContext& context, const void* bytes, size_t count);
    friend std::string HashFinal(HashContext& context);

    struct ShaState; // the library's digest context
    HashMethod MethodUsed;
    uint32_t Crc = 0;
    std::unique_ptr<ShaState> Sha;
};

// A fresh context with the initial values of the method's algorithm.
HashContext HashInit(HashMethod method);
// Feeds count bytes (count may be 0); any division of the input into pieces
// gives the same digest.
void HashUpdate(HashContext& context, const void* bytes, size_t count);
// The digest text (lowercase hex of the method's fixed length); the context
// is not used again.
std::string HashFinal(HashContext& context);

// The low n nibbles of the value as n lowercase hex digits, most significant
// first.
std::string ToHexDigits(uint64_t value, int n);

} // namespace spacelens
