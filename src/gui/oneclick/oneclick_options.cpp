#include "oneclick/oneclick_options.h"

#include "common/hash_method_items.h"
#include "core/size_lists.h"

namespace spacelens::gui {

OneclickOptions ScanOptionsOf(const OneclickChoices& choices)
{
    OneclickOptions options;
    options.Duplicates = choices.Duplicates;
    const bool validDate = choices.DuplicatesDate >= 0 && choices.DuplicatesDate < OneclickDateItemCount;
    options.Criteria.SameName = choices.DuplicatesFilename;
    options.Criteria.SameDate = choices.DuplicatesFiledate && validDate;
    options.Criteria.DateKind = validDate ? static_cast<FileDateKind>(choices.DuplicatesDate) : FileDateKind::Modified;
    options.Criteria.SameAttributes = choices.DuplicatesFileattributes;
    options.MinSize = choices.DuplicatesFilesize ? SizeThresholdOfItem(MinSizeItems, choices.DuplicatesMinSize) : 0;
    options.Method = HashMethodOfItem(choices.DuplicatesMethod);
    options.Bigs = choices.Bigs;
    options.BigsSize = SizeThresholdOfItem(OneclickBigsSizeItems, choices.BigsSize);
    options.Temp = choices.Temp;
    options.TempUser = choices.TempUser;
    options.TempSystem = choices.TempSystem;
    options.TempOthers = choices.TempOthers;
    return options;
}

} // namespace spacelens::gui
