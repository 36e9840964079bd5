#pragma once
// The bytes of a result list's paths and digests, one after the other in
// large blocks instead of a string each. Written on the UI thread only; what
// was written never moves or changes, so a worker may read it through a
// Reader while the list grows.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spacelens::gui {

struct TextRef {
    uint32_t block = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

class PathStore {
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t used = 0;
    };

public:
    // Gives what was written up to now, also after the store was cleared.
    class Reader {
    public:
        std::string_view viewAt(TextRef ref) const
        {
            return {blocks[ref.block]->bytes.get() + ref.offset, ref.length};
        }

    private:
        friend class PathStore;
        std::vector<std::shared_ptr<const Block>> blocks;
    };

    TextRef add(std::string_view text);
    std::string_view viewAt(TextRef ref) const
    {
        return {blocks[ref.block]->bytes.get() + ref.offset, ref.length};
    }
    void clear() { blocks.clear(); }
    Reader read() const;

private:
    std::vector<std::shared_ptr<Block>> blocks;
};

} // namespace spacelens::gui
