#pragma once
// The pieces of a JSON text, read in one pass from a source of any length,
// with the line, column and byte of each failure: enough for a reader that
// knows what it expects where.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to count bytes: how many were read, 0 at the end, -1 on failure
    // (with the system's error number in errno).
    virtual int64_t Read(char* buffer, int64_t count) = 0;
};

class JsonScanner {
public:
    JsonScanner(ByteSource& source, int64_t maxBytes);

    // The next byte after white space, not taken; -1 at the end.
    int Peek();
    // Takes the byte (after white space), else fails naming what was expected.
    bool Take(char c, std::string_view expected);
    // Takes the byte when it comes next.
    bool TakeIf(char c);
    // A string; bytes that are not UTF-8 are kept as they are, \udcXX
    // escapes (lone low surrogates from 0x80) become the byte XX, other
    // lone surrogates U+FFFD.
    bool String(std::string& out, size_t maxBytes, std::string_view what);
    // A whole number from 0 to max.
    bool Unsigned(uint64_t& out, uint64_t max, std::string_view what);
    bool Bool(bool& out, std::string_view what);
    // Any value, nested at most maxDepth deep.
    bool SkipValue(int maxDepth);
    // Only white space is left.
    bool End();

    // Fails at the current place: "expected X, found Y".
    bool Expected(std::string_view expected);
    // Fails at the current place with a message of its own.
    bool Fail(const std::string& message);
    bool Failed() const { return !Message.empty(); }
    // "Zeile 3, Spalte 17 (Byte 120): ..."; empty while nothing failed.
    const std::string& Error() const { return Message; }
    // Bytes taken so far.
    int64_t Offset() const { return Taken; }

private:
    int PeekByte();
    int NextByte();
    bool Fill();
    void SkipSpace();
    bool Literal(std::string_view word);
    bool SkipNumber();
    bool Hex4(uint32_t& value);
    std::string Found();

    ByteSource& Source;
    int64_t MaxBytes;
    std::vector<char> Buffer;
    size_t At = 0, Filled = 0;
    bool SourceEnded = false;
    int64_t Taken = 0;
    int64_t Line = 1, Column = 1;
    std::string Message;
};

} // namespace spacelens
