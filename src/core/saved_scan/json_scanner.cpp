/*
 * Reads JSON through a fixed buffer that is refilled from the ByteSource, so input of any length
 * passes in one forward pass. PeekByte looks at the next byte and refills the buffer when it is
 * spent. NextByte takes that byte, counts it against MaxBytes and keeps the line and column. The
 * public readers are built on these two. Only the first failure is kept in Message, with its
 * position; once it is set, Peek gives -1, so every reader that starts with Peek fails at once.
 */
#include "core/saved_scan/json_scanner.h"

#include "core/error_text.h"

#include <cerrno>
#include <cstdio>

namespace spacelens {

namespace {

// 256 KiB per read from the source; this buffer, not the input's length, bounds what the scanner
// holds.
constexpr size_t BufferSize = 1 << 18;

// Standard UTF-8 encoding: one byte below 0x80, two below 0x800, three below 0x10000, else four.
// Example: U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

constexpr uint32_t Replacement = 0xFFFD;

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

JsonScanner::JsonScanner(ByteSource& source, int64_t maxBytes) : Source(source), MaxBytes(maxBytes), Buffer(BufferSize)
{
}

// Called only when the buffer is spent (At == Filled). It starts the buffer over at At = 0. A read
// of 0 marks the end, so later calls return false without reading again.
bool JsonScanner::Fill()
{
    if (SourceEnded || Failed())
        return false;
    const int64_t read = Source.Read(Buffer.data(), static_cast<int64_t>(Buffer.size()));
    if (read < 0) {
        // errno is copied first, before later calls can change it; SourceEnded is set so that a
        // failing source is not read again.
        const int error = errno;
        SourceEnded = true;
        return Fail("Lesefehler (" + ErrorText(error) + ")");
    }
    At = 0;
    Filled = static_cast<size_t>(read);
    SourceEnded = read == 0;
    return read > 0;
}

// Gives -1 both at the end and, once the buffered bytes are used up, after a failure, because Fill
// then refuses to read.
int JsonScanner::PeekByte()
{
    if (At == Filled && !Fill())
        return -1;
    return static_cast<unsigned char>(Buffer[At]);
}

// Taken == MaxBytes means the limit is reached. With MaxBytes 10, ten bytes pass and the eleventh
// fails. Column counts bytes, not characters.
int JsonScanner::NextByte()
{
    const int c = PeekByte();
    if (c < 0)
        return c;
    if (Taken == MaxBytes) {
        Fail("die Datei ist größer als " + std::to_string(MaxBytes) + " Byte");
        return -1;
    }
    ++At;
    ++Taken;
    if (c == '\n') {
        ++Line;
        Column = 1;
    } else {
        ++Column;
    }
    return c;
}

void JsonScanner::SkipSpace()
{
    // Only the four JSON white-space bytes are skipped; anything else stops here, untaken.
    for (int c = PeekByte(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = PeekByte())
        NextByte();
}

int JsonScanner::Peek()
{
    SkipSpace();
    // The Failed check makes Peek give -1 after a failure even while bytes are still buffered.
    return Failed() ? -1 : PeekByte();
}

bool JsonScanner::Take(char c, std::string_view expected)
{
    if (Peek() != static_cast<unsigned char>(c))
        return Expected(expected);
    NextByte();
    return true;
}

bool JsonScanner::TakeIf(char c)
{
    if (Peek() != static_cast<unsigned char>(c))
        return false;
    NextByte();
    return true;
}

std::string JsonScanner::Found()
{
    // Shows printable ASCII in quotes. The space, control bytes and bytes from 0x7F are shown as
    // hex, so the message stays readable.
    const int c = PeekByte();
    if (c < 0)
        return "das Dateiende";
    char text[32];
    if (c > 0x20 && c < 0x7F)
        std::snprintf(text, sizeof text, "\"%c\"", c);
    else
        std::snprintf(text, sizeof text, "das Byte 0x%02x", c);
    return text;
}

bool JsonScanner::Expected(std::string_view expected)
{
    // Returns before Found, so the first failure stands and no refill is tried for its text.
    if (Failed())
        return false;
    return Fail("erwartet: " + std::string(expected) + "; gefunden: " + Found());
}

bool JsonScanner::Fail(const std::string& message)
{
    // Byte is Taken+1, the 1-based offset of the byte being looked at, which has not been taken
    // yet.
    if (!Failed())
        Message = "Zeile " + std::to_string(Line) + ", Spalte " + std::to_string(Column) + " (Byte " +
                  std::to_string(Taken + 1) + "): " + message;
    return false;
}

// Four hex digits of either case, the most significant first: "00e9" gives 0xE9.
bool JsonScanner::Hex4(uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = PeekByte();
        int digit = -1;
        if (IsDigit(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return Expected("eine Hexadezimalziffer");
        NextByte();
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

bool JsonScanner::String(std::string& out, size_t maxBytes, std::string_view what)
{
    out.clear();
    if (Peek() != '"')
        return Expected(what);
    NextByte();
    uint32_t pendingHigh = 0; // a high surrogate waiting for its low half
    // A high surrogate that is not followed at once by a low one becomes U+FFFD.
    const auto dropPending = [&] {
        if (pendingHigh != 0)
            AppendUtf8(out, Replacement);
        pendingHigh = 0;
    };
    for (;;) {
        // Checked before each byte, so a string of exactly maxBytes passes; out can exceed the
        // limit by at most one appended sequence before this fails.
        if (out.size() > maxBytes)
            return Fail(std::string(what) + " ist länger als " + std::to_string(maxBytes) + " Byte");
        const int c = PeekByte();
        if (c < 0)
            return Expected("\"\\\"\" am Ende der Zeichenkette");
        // Raw control bytes are refused; bytes from 0x80 are copied through as they are, without
        // UTF-8 checks.
        if (c < 0x20)
            return Expected("ein Zeichen der Zeichenkette (Steuerzeichen nur als \\u-Folge)");
        NextByte();
        if (c == '"') {
            dropPending();
            return true;
        }
        if (c != '\\') {
            dropPending();
            out += static_cast<char>(c);
            continue;
        }
        const int kind = PeekByte();
        if (kind != 'u') {
            dropPending();
            // Parallel tables: a byte's position in From picks its result in To, so 'n' at index 5
            // gives '\n'.
            static constexpr std::string_view From = "\"\\/bfnrt", To = "\"\\/\b\f\n\r\t";
            const size_t at = kind < 0 ? std::string_view::npos : From.find(static_cast<char>(kind));
            if (at == std::string_view::npos)
                return Expected("eine Escape-Folge (\\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t, \\u)");
            NextByte();
            out += To[at];
            continue;
        }
        NextByte();
        uint32_t code = 0;
        if (!Hex4(code))
            return false;
        if (pendingHigh != 0 && code >= 0xDC00 && code <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
            pendingHigh = 0;
            continue;
        }
        dropPending();
        if (code >= 0xD800 && code <= 0xDBFF)
            pendingHigh = code;
        else if (code >= 0xDC80 && code <= 0xDCFF)
            out += static_cast<char>(code & 0xFF);
        else if (code >= 0xDC00 && code <= 0xDFFF)
            AppendUtf8(out, Replacement);
        else
            AppendUtf8(out, code);
    }
}

bool JsonScanner::Unsigned(uint64_t& out, uint64_t max, std::string_view what)
{
    // Peek skips white space before the number, but no white space is allowed inside it.
    const int first = Peek();
    if (first == '-')
        return Expected(std::string(what) + " (eine ganze Zahl ab 0)");
    if (!IsDigit(first))
        return Expected(std::string(what) + " (eine ganze Zahl)");
    out = 0;
    for (int c = PeekByte(); IsDigit(c); c = PeekByte()) {
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests out*10 + digit > max without overflowing. With max 255 and out 25: digit 6 fails,
        // since 25 > 249/10 = 24; digit 5 passes, since 25 > 250/10 = 25 is false, giving 255.
        if (out > (max - digit) / 10)
            return Fail(std::string(what) + " ist größer als " + std::to_string(max));
        out = out * 10 + digit;
        NextByte();
    }
    const int after = PeekByte();
    // A fraction or exponent is refused here instead of being left for the next reader.
    if (after == '.' || after == 'e' || after == 'E')
        return Expected(std::string(what) + " (eine ganze Zahl)");
    return true;
}

// Compares byte by byte without skipping white space; callers have already found the first byte
// with Peek.
bool JsonScanner::Literal(std::string_view word)
{
    for (const char c : word) {
        if (PeekByte() != static_cast<unsigned char>(c))
            return Expected("\"" + std::string(word) + "\"");
        NextByte();
    }
    return true;
}

bool JsonScanner::Bool(bool& out, std::string_view what)
{
    // out is set before the rest of the word is checked, so it may change even when false is
    // returned.
    const int c = Peek();
    if (c == 't') {
        out = true;
        return Literal("true");
    }
    if (c == 'f') {
        out = false;
        return Literal("false");
    }
    return Expected(std::string(what) + " (true oder false)");
}

// Digits are required after '.', and after e/E with an optional sign.
bool JsonScanner::SkipNumber()
{
    TakeIf('-');
    if (!IsDigit(PeekByte()))
        return Expected("eine Ziffer");
    while (IsDigit(PeekByte()))
        NextByte();
    if (PeekByte() == '.') {
        NextByte();
        if (!IsDigit(PeekByte()))
            return Expected("eine Ziffer");
        while (IsDigit(PeekByte()))
            NextByte();
    }
    if (PeekByte() == 'e' || PeekByte() == 'E') {
        NextByte();
        if (PeekByte() == '+' || PeekByte() == '-')
            NextByte();
        if (!IsDigit(PeekByte()))
            return Expected("eine Ziffer");
        while (IsDigit(PeekByte()))
            NextByte();
    }
    return true;
}

bool JsonScanner::SkipValue(int maxDepth)
{
    // Iterative: what is open is a string of '[' and '{'.
    std::string open;
    // Reused for every skipped string and key; only its success matters.
    std::string scratch;
    for (;;) {
        const int c = Peek();
        bool isKeyPosition = false;
        // With maxDepth 2, the third nested '[' or '{' fails before it is taken.
        if (c == '[' || c == '{') {
            if (static_cast<int>(open.size()) >= maxDepth)
                return Fail("Werte mehr als " + std::to_string(maxDepth) + " Ebenen tief verschachtelt");
            NextByte();
            open += static_cast<char>(c);
            const char close = c == '[' ? ']' : '}';
            // An empty container closes at once and counts as a finished value for the loop below.
            if (TakeIf(close)) {
                open.pop_back();
            } else {
                isKeyPosition = c == '{';
                if (!isKeyPosition)
                    continue;
            }
        } else if (c == '"') {
            // Strings inside skipped values are still limited to 1 MiB each.
            if (!String(scratch, size_t(1) << 20, "eine Zeichenkette"))
                return false;
        } else if (c == 't') {
            if (!Literal("true"))
                return false;
        } else if (c == 'f') {
            if (!Literal("false"))
                return false;
        } else if (c == 'n') {
            if (!Literal("null"))
                return false;
        } else if (c == '-' || IsDigit(c)) {
            if (!SkipNumber())
                return false;
        } else {
            return Expected("einen Wert");
        }
        // After a value (or the '{' of an object that goes on): what follows.
        for (;;) {
            if (isKeyPosition) {
                if (!String(scratch, size_t(1) << 20, "ein Schlüssel in \"\\\"\"") || !Take(':', "\":\""))
                    return false;
                break;
            }
            if (open.empty())
                return true;
            const bool inObject = open.back() == '{';
            // After ',' an object needs a key; an array breaks out to read the next value.
            if (TakeIf(',')) {
                isKeyPosition = inObject;
                if (!inObject)
                    break;
                continue;
            }
            if (!Take(inObject ? '}' : ']', inObject ? "\",\" oder \"}\"" : "\",\" oder \"]\""))
                return false;
            open.pop_back();
        }
    }
}

// True only when nothing but white space is left and nothing has failed; the Failed check is
// needed because Peek also gives -1 after a failure.
bool JsonScanner::End()
{
    if (Peek() >= 0)
        return Expected("das Dateiende");
    return !Failed();
}

} // namespace spacelens
