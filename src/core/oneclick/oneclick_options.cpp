/*
 * Turns stored one-click settings into the values a scan uses: size thresholds from list item
 * indexes, the hash method from its index, and the duplicate criteria.
 */
#include "core/oneclick/oneclick_options.h"

namespace spacelens {

int64_t OneclickMinSize(const OneclickOptions& options)
{
    // Without DuplicatesFilesize the threshold is 0.
    return options.DuplicatesFilesize ? SizeThresholdOfItem(MinSizeItems, options.DuplicatesMinSize) : 0;
}

int64_t OneclickBigsSize(const OneclickOptions& options)
{
    return SizeThresholdOfItem(OneclickBigsSizeItems, options.BigsSize);
}

HashMethod OneclickMethod(const OneclickOptions& options)
{
    return HashMethodFromIndex(options.DuplicatesMethod);
}

DuplicateCriteria OneclickCriteria(const OneclickOptions& options)
{
    // A date index outside the list turns SameDate off and falls back to Modified, so a stored
    // value out of range is never cast into FileDateKind.
    const bool validDate = options.DuplicatesDate >= 0 && options.DuplicatesDate < OneclickDateItemCount;
    DuplicateCriteria criteria;
    criteria.SameName = options.DuplicatesFilename;
    criteria.SameDate = options.DuplicatesFiledate && validDate;
    criteria.DateKind = validDate ? static_cast<FileDateKind>(options.DuplicatesDate) : FileDateKind::Modified;
    criteria.SameAttributes = options.DuplicatesFileattributes;
    return criteria;
}

} // namespace spacelens
