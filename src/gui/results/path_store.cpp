/*
 * Appends each text to the last block, opening a new block when the text does not fit, and returns
 * a TextRef of block index, offset and length. read copies the block pointers, so a Reader keeps
 * every block written so far alive.
 */
#include "results/path_store.h"

#include <algorithm>
#include <cstring>

namespace spacelens::gui {

namespace {

constexpr size_t BlockSize = size_t(1) << 20;

} // namespace

TextRef PathStore::add(std::string_view text)
{
    // A text longer than BlockSize gets a block of exactly its own size, e.g. a 3 MiB text opens a
    // 3 MiB block; the free tail of the previous block then stays unused.
    if (blocks.empty() || blocks.back()->capacity - blocks.back()->used < text.size()) {
        auto block = std::make_shared<Block>();
        block->capacity = std::max(BlockSize, text.size());
        block->bytes.reset(new char[block->capacity]);
        blocks.push_back(std::move(block));
    }
    Block& block = *blocks.back();
    std::memcpy(block.bytes.get() + block.used, text.data(), text.size());
    const TextRef ref{static_cast<uint32_t>(blocks.size() - 1), static_cast<uint32_t>(block.used),
                      static_cast<uint32_t>(text.size())};
    block.used += text.size();
    return ref;
}

PathStore::Reader PathStore::read() const
{
    Reader reader;
    reader.blocks.assign(blocks.begin(), blocks.end());
    return reader;
}

} // namespace spacelens::gui
