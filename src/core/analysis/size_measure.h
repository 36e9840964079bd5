#pragma once
// Which size a view shows: the files' own sizes, or what they take on the
// drive (their blocks, as du shows by default).

namespace spacelens {

enum class SizeMeasure { FileSize, OnDisk };

} // namespace spacelens
