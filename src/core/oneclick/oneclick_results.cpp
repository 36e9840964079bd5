/*
 * Collects the rows of the big-file and temporary-file tabs and builds the tab captions. Each Add
 * puts its row at the front of a deque, so the file added last shows on top; with the
 * size-ascending feed of the scan, that puts the largest first. The counts grow with every Add.
 */
#include "core/oneclick/oneclick_results.h"

#include "core/texts.h"

#include <algorithm>

namespace spacelens {

std::string TempGroupCaption(TempKind kind, int64_t count)
{
    static const char* const names[] = {"Temp-Ordner (Benutzer), ", "Temp-Ordner (System), ",
                                        "Andere Speicherorte, "};
    // Indexed by the kind's numeric value clamped to 1..3, so a value outside that range gets the
    // first or the last name.
    return names[std::clamp(static_cast<int>(kind), 1, 3) - 1] + FileCountText(count);
}

void OneclickResults::AddBigFile(const std::string& path, const platform::EntryInfo& info)
{
    ++BigsCount;
    Bigs.push_front({path, info.Size, info});
}

void OneclickResults::AddTempFile(TempKind kind, const std::string& path, const platform::EntryInfo& info)
{
    ++TempCount;
    // Linear search; groups stay in the order their kinds first appeared.
    auto group = std::find_if(Temp.begin(), Temp.end(), [&](const TempGroup& g) { return g.Kind == kind; });
    if (group == Temp.end()) {
        Temp.push_back({kind, 0, 0, {}});
        // push_back may invalidate iterators, so the group is found again as the last element.
        group = Temp.end() - 1;
    }
    group->Files.push_front({path, info.Size, info});
    group->Count += 1;
    // Count and Size are per group; TempCount above counts over all groups.
    group->Size += info.Size;
}

std::string OneclickResults::DuplicatesCaption() const
{
    return "Dateiduplikate (" + std::to_string(Duplicates.Found) + ")";
}

std::string OneclickResults::BigsCaption() const
{
    return "Speicherfresser (" + std::to_string(BigsCount) + ")";
}

std::string OneclickResults::TempCaption() const
{
    return "Temporäre Dateien (" + std::to_string(TempCount) + ")";
}

} // namespace spacelens
