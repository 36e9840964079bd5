/*
 * Shortens a path by trying ever shorter forms in turn and returning the first one that the
 * caller's measure fits within the width. If none fits, the last form, the bare name, is returned.
 * The forms drop leading folders one at a time behind the root and "...", then drop the root, then
 * drop the ellipsis.
 */
#include "core/analysis/shorten_path.h"

#include "core/platform/platform.h"

#include <vector>

namespace spacelens {

namespace {

constexpr char Sep = platform::PathSeparator;

// The stages after the full path, in the order they are tried.
std::vector<std::string> ShorterForms(std::string_view path)
{
    const size_t rootEnd = path.find(Sep);
    // A path without a separator has no shorter forms and comes back unchanged.
    if (rootEnd == std::string_view::npos)
        return {};
    const std::string_view root = path.substr(0, rootEnd + 1);
    std::string_view rest = path.substr(rootEnd + 1);
    // A folder's trailing separator stays with its name.
    const size_t nameStart = rest.find_last_of(Sep, rest.size() >= 2 ? rest.size() - 2 : 0);
    const std::string_view name =
        nameStart == std::string_view::npos ? rest : rest.substr(nameStart + 1);
    std::string_view folders =
        nameStart == std::string_view::npos ? std::string_view() : rest.substr(0, nameStart + 1);

    std::vector<std::string> forms;
    const std::string ellipsis = std::string("...") + Sep;
    while (!folders.empty()) {
        // Drops one leading folder with its separator: "/a/b/c/f.txt" yields "/.../b/c/f.txt",
        // "/.../c/f.txt", then "/.../f.txt" once the folders are empty.
        folders.remove_prefix(folders.find(Sep) + 1);
        forms.push_back(std::string(root) + ellipsis + std::string(folders) + std::string(name));
    }
    forms.push_back(ellipsis + std::string(name));
    forms.push_back(std::string(name));
    return forms;
}

} // namespace

std::string ShortenPath(std::string_view path, int width, const MeasureText& measure)
{
    std::string text(path);
    if (measure(text) <= width)
        return text;
    for (std::string& form : ShorterForms(path)) {
        text = std::move(form);
        if (measure(text) <= width)
            break;
    }
    return text;
}

} // namespace spacelens
