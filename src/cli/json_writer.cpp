/*
 * Streams JSON straight to an Output and keeps a stack of open objects and arrays, so each value
 * knows whether a separator or a line break comes before it. Every value passes through
 * BeforeMember first. Key sets AfterKey, so the value after it follows ": " directly. Begin and
 * End calls are expected to come in pairs.
 */
#include "json_writer.h"

#include "core/json_string.h"

#include <cstdio>
#include <string>
#include <utility>

namespace spacelens::cli {

JsonWriter::JsonWriter(Output& out) : Out(out) {}

void JsonWriter::Write(std::string_view text)
{
    Out.Write(text);
}

void JsonWriter::BeforeMember()
{
    // std::exchange clears AfterKey in the same step, so only the one value right after a key
    // skips the separator.
    if (std::exchange(AfterKey, false) || Open.empty())
        return; // a member's value, or the document itself
    Level& level = Open.back();
    const bool first = std::exchange(level.Empty, false);
    if (level.Layout.Indent.empty()) {
        if (!first)
            Write(", ");
        return;
    }
    // With the layout {" ", true} the output starts {"a": …, and each later member follows ",\n ".
    // Closing brackets come right after the last member, with no line break before them.
    if (first && level.Layout.FirstOnOpeningLine)
        return;
    Write(first ? "\n" : ",\n");
    Write(level.Layout.Indent);
}

JsonWriter& JsonWriter::BeginObject(JsonLayout layout)
{
    BeforeMember();
    Write("{");
    Open.push_back({layout});
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    Open.pop_back();
    Write("}");
    return *this;
}

JsonWriter& JsonWriter::BeginArray(JsonLayout layout)
{
    BeforeMember();
    Write("[");
    Open.push_back({layout});
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    Open.pop_back();
    Write("]");
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name)
{
    BeforeMember();
    Write(JsonString(name));
    Write(": ");
    AfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text)
{
    BeforeMember();
    Write(JsonString(text));
    return *this;
}

JsonWriter& JsonWriter::Number(int64_t n)
{
    BeforeMember();
    Write(std::to_string(n));
    return *this;
}

void JsonWriter::EndDocument()
{
    Write("\n");
}

void WriteDuplicateGroup(JsonWriter& json, const DuplicateGroup& group, const std::string& sizeText)
{
    json.BeginObject();
    json.Key("digest").String(group.Digest);
    json.Key("size").Number(group.Size);
    json.Key("size_text").String(sizeText);
    json.Key("files").BeginArray();
    for (const std::string& path : group.Files)
        json.String(path);
    json.EndArray().EndObject();
}

} // namespace spacelens::cli
