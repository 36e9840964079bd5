#pragma once
// Linux only: the freedesktop.org trash. A trash holds files/ and info/;
// each trashed file has an info entry with its original path and the time
// it was trashed, made first, so that its name is reserved.
#include "core/platform/posix_descriptor.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace spacelens::platform {

struct TrashFolders {
    Descriptor Files;
    Descriptor Info;
};

// The trash for a file of this device at this absolute path: the home trash
// when it lies on the same device, else the trash at the top of the file's
// mount. Empty, with errno set, when none can be used.
std::optional<TrashFolders> TrashFor(dev_t device, const std::string& path);

// The info entry's text.
std::string TrashInfoText(const std::string& originalPath, std::time_t deleted);

// Writes the info entry under a name no other trashed file has (the file's
// name, else with ".2", ".3" ... appended); gives that name.
std::optional<std::string> ReserveTrashName(const TrashFolders& trash, std::string_view name,
                                            const std::string& infoText);

} // namespace spacelens::platform
