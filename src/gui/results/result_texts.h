#pragma once
// Where the paths of a result list live: in the list's own store, or in the
// candidate list of the duplicate search that found the files, which the
// result list keeps instead of a copy of every path and stamp. A worker reads
// them through a TextReader while the list goes on.
#include "core/duplicates/candidates.h"
#include "results/path_store.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

namespace spacelens::gui {

struct TextSource {
    static constexpr uint32_t NotListed = UINT32_MAX;
    TextRef text;                // in the list's store
    uint32_t listed = NotListed; // or the candidate at this position
};

// The text a source names. Store: a PathStore or its Reader.
template <class Store>
std::string_view textOf(const TextSource& source, const Store& store, const CandidateList* candidates)
{
    if (source.listed == TextSource::NotListed)
        return store.viewAt(source.text);
    return (*candidates)[source.listed].DupFileName;
}

class TextReader {
public:
    TextReader(PathStore::Reader store, std::shared_ptr<const CandidateList> candidates)
        : store(std::move(store)), candidates(std::move(candidates))
    {
    }

    std::string_view viewAt(const TextSource& source) const { return textOf(source, store, candidates.get()); }

private:
    PathStore::Reader store;
    std::shared_ptr<const CandidateList> candidates;
};

} // namespace spacelens::gui
