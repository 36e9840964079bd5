#include "core/oneclick/oneclick_options.h"

#include <iterator>

namespace spacelens {

namespace {

template <size_t N>
int64_t ThresholdOfItem(const int (&itemsInMb)[N], int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return 0;
    return int64_t{itemsInMb[index]} * 1048576 - 1;
}

} // namespace

int64_t OneclickMinSize(const OneclickOptions& options)
{
    return options.DuplicatesFilesize ? ThresholdOfItem(MinSizeItems, options.DuplicatesMinSize) : 0;
}

int64_t OneclickBigsSize(const OneclickOptions& options)
{
    return ThresholdOfItem(OneclickBigsSizeItems, options.BigsSize);
}

HashMethod OneclickMethod(const OneclickOptions& options)
{
    return HashMethodFromIndex(options.DuplicatesMethod);
}

DuplicateCriteria OneclickCriteria(const OneclickOptions& options)
{
    const bool validDate = options.DuplicatesDate >= 0 && options.DuplicatesDate < OneclickDateItemCount;
    DuplicateCriteria criteria;
    criteria.SameName = options.DuplicatesFilename;
    criteria.SameDate = options.DuplicatesFiledate && validDate;
    criteria.DateKind = validDate ? static_cast<FileDateKind>(options.DuplicatesDate) : FileDateKind::Modified;
    criteria.SameAttributes = options.DuplicatesFileattributes;
    return criteria;
}

} // namespace spacelens
