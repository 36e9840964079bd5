#pragma once
// Just enough JSON for the CLI's reports, written as it goes.
#include "output.h"

#include "core/duplicates/duplicate_result.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace spacelens::cli {

// How an object or array sets out what it holds: all on one line with ", "
// between, or each on a line of its own after the indent (the first one on
// the opening line when FirstOnOpeningLine).
struct JsonLayout {
    std::string_view Indent;
    bool FirstOnOpeningLine = false;
};

// Strings need not be UTF-8: a byte that is not part of a valid UTF-8
// sequence is written as \udcXX (XX the byte), which decoders that use the
// surrogate-escape convention turn back into the byte.
class JsonWriter {
public:
    explicit JsonWriter(Output& out);

    JsonWriter& BeginObject(JsonLayout layout = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(JsonLayout layout = {});
    JsonWriter& EndArray();
    // The name of the object member whose value comes next.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view text);
    JsonWriter& Number(int64_t n);
    // Ends the document with a line break.
    void EndDocument();

private:
    struct Level {
        JsonLayout Layout;
        bool Empty = true;
    };

    void BeforeMember();
    void Write(std::string_view text);

    Output& Out;
    std::vector<Level> Open;
    bool AfterKey = false;
};

// {"digest": D, "size": N, "size_text": T, "files": [P...]}
void WriteDuplicateGroup(JsonWriter& json, const DuplicateGroup& group, const std::string& sizeText);

} // namespace spacelens::cli
