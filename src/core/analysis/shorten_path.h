#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace spacelens {

// The width of a text in the caller's unit: pixels of a font for the window,
// characters for a terminal.
using MeasureText = std::function<int(std::string_view)>;

// Shortens a path until it fits the width, one stage at a time:
// /a/b/c/f.txt, /.../b/c/f.txt, /.../c/f.txt, /.../f.txt, .../f.txt, f.txt.
// The bare name (a folder's keeps its trailing separator) is never cut.
std::string ShortenPath(std::string_view path, int width, const MeasureText& measure);

} // namespace spacelens
