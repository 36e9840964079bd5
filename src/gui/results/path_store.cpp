#include "results/path_store.h"

#include <algorithm>
#include <cstring>

namespace spacelens::gui {

namespace {

constexpr size_t BlockSize = size_t(1) << 20;

} // namespace

TextRef PathStore::Add(std::string_view text)
{
    if (blocks.empty() || blocks.back()->Capacity - blocks.back()->Used < text.size()) {
        auto block = std::make_shared<Block>();
        block->Capacity = std::max(BlockSize, text.size());
        block->Bytes.reset(new char[block->Capacity]);
        blocks.push_back(std::move(block));
    }
    Block& block = *blocks.back();
    std::memcpy(block.Bytes.get() + block.Used, text.data(), text.size());
    const TextRef ref{static_cast<uint32_t>(blocks.size() - 1), static_cast<uint32_t>(block.Used),
                      static_cast<uint32_t>(text.size())};
    block.Used += text.size();
    return ref;
}

PathStore::Reader PathStore::Read() const
{
    Reader reader;
    reader.blocks.assign(blocks.begin(), blocks.end());
    return reader;
}

} // namespace spacelens::gui
