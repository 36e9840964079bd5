/*
 * Turns the page's list positions and check states into the engine's scan options, field by field.
 */
#include "oneclick/oneclick_options.h"

#include "common/hash_method_items.h"
#include "core/size_lists.h"

namespace spacelens::gui {

OneclickOptions scanOptionsOf(const OneclickChoices& choices)
{
    OneclickOptions options;
    options.Duplicates = choices.duplicates;
    // A position outside the date list disables the date test and falls back to the modification
    // date. For example, position 5 gives SameDate false and DateKind Modified.
    const bool validDate = choices.duplicatesDate >= 0 && choices.duplicatesDate < OneclickDateItemCount;
    options.Criteria.SameName = choices.duplicatesFilename;
    options.Criteria.SameDate = choices.duplicatesFiledate && validDate;
    // The cast takes the list position as the enum value, so the list order must match the order
    // of FileDateKind.
    options.Criteria.DateKind = validDate ? static_cast<FileDateKind>(choices.duplicatesDate) : FileDateKind::Modified;
    options.Criteria.SameAttributes = choices.duplicatesFileattributes;
    // With the size box unticked the minimum is 0, so no file is left out by size.
    options.MinSize = choices.duplicatesFilesize ? SizeThresholdOfItem(MinSizeItems, choices.duplicatesMinSize) : 0;
    options.Method = hashMethodOfItem(choices.duplicatesMethod);
    options.Bigs = choices.bigs;
    options.BigsSize = SizeThresholdOfItem(OneclickBigsSizeItems, choices.bigsSize);
    options.Temp = choices.temp;
    options.TempUser = choices.tempUser;
    options.TempSystem = choices.tempSystem;
    options.TempOthers = choices.tempOthers;
    return options;
}

} // namespace spacelens::gui
