#include "oneclick/oneclick_options.h"

#include "common/hash_method_items.h"
#include "core/size_lists.h"

namespace spacelens::gui {

OneclickOptions scanOptionsOf(const OneclickChoices& choices)
{
    OneclickOptions options;
    options.Duplicates = choices.Duplicates;
    const bool validDate = choices.duplicatesDate >= 0 && choices.duplicatesDate < OneclickDateItemCount;
    options.Criteria.SameName = choices.duplicatesFilename;
    options.Criteria.SameDate = choices.duplicatesFiledate && validDate;
    options.Criteria.DateKind = validDate ? static_cast<FileDateKind>(choices.duplicatesDate) : FileDateKind::Modified;
    options.Criteria.SameAttributes = choices.duplicatesFileattributes;
    options.MinSize = choices.duplicatesFilesize ? SizeThresholdOfItem(MinSizeItems, choices.duplicatesMinSize) : 0;
    options.Method = hashMethodOfItem(choices.duplicatesMethod);
    options.Bigs = choices.Bigs;
    options.BigsSize = SizeThresholdOfItem(OneclickBigsSizeItems, choices.BigsSize);
    options.Temp = choices.Temp;
    options.TempUser = choices.TempUser;
    options.TempSystem = choices.TempSystem;
    options.TempOthers = choices.TempOthers;
    return options;
}

} // namespace spacelens::gui
