#pragma once
// The options of the one-click scan as they are kept between runs: the
// engine's record of the controls plus the chosen drive. The initial states
// are those of a first start.
#include "core/oneclick/oneclick_options.h"


namespace spacelens::gui {

struct StoredOneclickOptions : OneclickOptions {
    int Drive = -1; // position in the drive list, -1 for none

    bool operator==(const StoredOneclickOptions&) const = default;
};

} // namespace spacelens::gui
