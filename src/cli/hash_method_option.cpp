/*
 * Option helpers for commands that read their arguments themselves: a method name becomes a
 * HashMethod, and long options are read in both the separate and the "=" form.
 */
#include "hash_method_option.h"

#include "commands.h"

#include <algorithm>
#include <cctype>

namespace spacelens::cli {

std::optional<HashMethod> ParseHashMethod(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "crc32")
        return HashMethod::Crc32;
    if (lower == "sha1")
        return HashMethod::Sha1;
    if (lower == "sha256")
        return HashMethod::Sha256;
    if (lower == "sha512")
        return HashMethod::Sha512;
    return std::nullopt;
}

bool IsOption(const std::string& arg, const std::string& name)
{
    // Only names longer than two characters take "=VALUE": "--method=sha1" matches "--method", but
    // "-m=sha1" does not match "-m".
    return arg == name || (name.size() > 2 && arg.rfind(name + "=", 0) == 0);
}

std::optional<std::string> OptionValue(const std::vector<std::string>& args, size_t& i, const std::string& name)
{
    const std::string& arg = args[i];
    if (arg.size() > name.size() && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    // When the option is the last argument, i stays where it is.
    if (i + 1 == args.size()) {
        PrintError(name + " erwartet einen Wert");
        return std::nullopt;
    }
    return args[++i];
}

} // namespace spacelens::cli
