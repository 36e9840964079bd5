/*
 * Stores folder records as a tree of interned key parts: each folder is a node numbered in the
 * order it was added, with a link giving its parent and name, and an open-addressing hash table
 * keyed by parent and name finds a folder's child. A key is walked part by part from the top to
 * find or add a folder, and is rebuilt by joining the parts from the top down. Key order is built
 * lazily: SortChildren groups each parent's children, sorts them as their keys compare, and keeps
 * the key-ordered list of folders that hold a record, redone after any folder or record is added
 * or erased. Largest-file slots refer to a file store of folder number, name and packed allocated
 * size. Erase only clears a record; DropErased compacts by copying the live records into a fresh
 * table, and Merge copies the smaller table into the larger.
 */
#include "core/analysis/folder_records.h"

#include "core/ascii.h"
#include "core/platform/platform.h"

#include <algorithm>
#include <stdexcept>

namespace spacelens {

namespace {

constexpr char Separator = platform::PathSeparator;

unsigned char KeyByte(char c)
{
    // Bytes compare as unsigned, and with FolderKeysIgnoreCase ASCII letters compare lowered, so
    // sibling order follows key comparison.
    return static_cast<unsigned char>(FolderKeysIgnoreCase ? LowerAsciiLetter(c) : c);
}

// The order of two folders of one parent: that of their key parts (name
// and separator), as their keys compare.
bool SiblingLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return KeyByte(x) < KeyByte(y); });
}

// Calls onPart for each part of the key up to and with a separator ("/" and
// "usr/" for "/usr/"; a last part without one stays as it is). Stops when
// onPart gives false. False for the empty key.
template <class OnPart>
bool ForEachKeyPart(std::string_view key, OnPart onPart)
{
    // An empty key has no parts and gives false, which AddFolder turns into an error and FolderOf
    // into NoFolder.
    if (key.empty())
        return false;
    while (!key.empty()) {
        const size_t end = key.find(Separator);
        // A part runs to and with the next separator: "/usr/lib" gives "/", "usr/", then "lib".
        const size_t length = end == std::string_view::npos ? key.size() : end + 1;
        if (!onPart(key.substr(0, length)))
            break;
        key.remove_prefix(length);
    }
    return true;
}

// Spreads the parent and name bits over the whole word, so the masked low bits used as a slot vary
// with both.
uint64_t Mix(uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

} // namespace

// 64 slots to begin with, 0 meaning empty; the size only ever doubles, so it stays a power of two
// and the mask below works.
FolderRecords::FolderRecords() : ChildTable(64, 0) {}

size_t FolderRecords::ChildSlot(Folder parent, NameStore::Id name) const
{
    const size_t mask = ChildTable.size() - 1;
    // The parent number fills the high 32 bits and the name id the low ones; collisions probe the
    // next slot, wrapping at the end.
    for (size_t slot = Mix((uint64_t(parent) << 32) | name) & mask;; slot = (slot + 1) & mask) {
        const Folder entry = ChildTable[slot];
        // The table stores folder + 1, so 0 can mean empty; the probe always ends because the
        // table is kept at most half full.
        if (entry == 0 || (Links[entry - 1].Parent == parent && Links[entry - 1].Name == name))
            return slot;
    }
}

FolderRecords::Folder FolderRecords::ChildOf(Folder parent, NameStore::Id name) const
{
    const Folder entry = ChildTable[ChildSlot(parent, name)];
    return entry == 0 ? NoFolder : entry - 1;
}

FolderRecords::Folder FolderRecords::AddChild(Folder parent, NameStore::Id name, bool knownNew)
{
    size_t slot = 0;
    // For a child the caller knows to be new, the probe takes the first empty slot without
    // comparing links; an existing child of that name would get a duplicate.
    if (knownNew) {
        const size_t mask = ChildTable.size() - 1;
        for (slot = Mix((uint64_t(parent) << 32) | name) & mask; ChildTable[slot] != 0; slot = (slot + 1) & mask) {
        }
    } else {
        slot = ChildSlot(parent, name);
        if (ChildTable[slot] != 0)
            return ChildTable[slot] - 1;
    }
    // Keeps each folder number, and folder + 1 as stored in the table, below NoFolder.
    if (Nodes.size() >= NoFolder - 1)
        throw std::length_error("too many folders");
    const auto folder = static_cast<Folder>(Nodes.push_back(Node()));
    // Nodes and Links grow in step, so Links[f] describes Nodes[f].
    Links.push_back({parent, name});
    ChildTable[slot] = folder + 1;
    // More than half full means growing: with 64 slots the 33rd folder doubles the table to 128.
    if (Nodes.size() * 2 > ChildTable.size())
        GrowChildTable();
    // A new folder makes the sorted child groups and the key order stale.
    Sorted = false;
    return folder;
}

void FolderRecords::GrowChildTable()
{
    // Slots depend on the mask, so each entry is placed anew from its link in the doubled table.
    std::vector<Folder> grown(ChildTable.size() * 2, 0);
    const size_t mask = grown.size() - 1;
    for (Folder entry : ChildTable)
        if (entry != 0) {
            const Link& link = Links[entry - 1];
            size_t slot = Mix((uint64_t(link.Parent) << 32) | link.Name) & mask;
            while (grown[slot] != 0)
                slot = (slot + 1) & mask;
            grown[slot] = entry;
        }
    ChildTable.swap(grown);
}

FolderRecords::Folder FolderRecords::FolderOf(std::string_view key) const
{
    Folder at = NoFolder;
    const bool valid = ForEachKeyPart(key, [&](std::string_view part) {
        const auto name = FolderNames.Find(part);
        // A part whose name was never interned, or that has no child of that name, means no such
        // folder and ends the walk.
        at = name ? ChildOf(at, *name) : NoFolder;
        return at != NoFolder;
    });
    return valid ? at : NoFolder;
}

FolderRecords::Folder FolderRecords::AddFolder(std::string_view key)
{
    Folder at = NoFolder;
    // AddChild gives the existing folder for a part already present, so adding a known key returns
    // its number and adds no node.
    if (!ForEachKeyPart(key, [&](std::string_view part) {
            at = AddChild(at, FolderNames.Intern(part));
            return true;
        }))
        throw std::invalid_argument("empty folder key");
    return at;
}

FolderRecords::Folder FolderRecords::AddSubfolder(Folder parent, std::string_view part)
{
    return AddChild(parent, FolderNames.Intern(part));
}

FolderRecords::Folder FolderRecords::AddNewSubfolder(Folder parent, std::string_view part)
{
    return AddChild(parent, FolderNames.Intern(part), true);
}

const FolderData* FolderRecords::Find(std::string_view key) const
{
    const Folder folder = FolderOf(key);
    // A folder node can exist without a record (an ancestor of scanned folders, or an erased one);
    // Find gives null for it.
    return folder != NoFolder && HasRecord(folder) ? &Record(folder) : nullptr;
}

FolderData* FolderRecords::Find(std::string_view key)
{
    return const_cast<FolderData*>(std::as_const(*this).Find(key));
}

const FolderData& FolderRecords::at(std::string_view key) const
{
    if (const FolderData* record = Find(key))
        return *record;
    throw std::out_of_range("no record of " + std::string(key));
}

FolderData& FolderRecords::at(std::string_view key)
{
    return const_cast<FolderData&>(std::as_const(*this).at(key));
}

FolderData& FolderRecords::operator[](std::string_view key)
{
    // Creates the folder chain and an empty record when missing; an existing record comes back
    // unchanged.
    return AddRecord(AddFolder(key));
}

FolderData& FolderRecords::AddRecord(Folder folder)
{
    Node& node = Nodes[folder];
    // Records counts each folder once, however often its record is asked for.
    if (!node.HasRecord) {
        node.HasRecord = true;
        ++Records;
        Sorted = false;
    }
    return node.Data;
}

void FolderRecords::Erase(Folder folder)
{
    Node& node = Nodes[folder];
    if (!node.HasRecord)
        return;
    node.HasRecord = false;
    // The data is reset, but the node stays in the tree and the hash table until DropErased
    // rebuilds.
    node.Data = {};
    --Records;
    Sorted = false;
}

std::string FolderRecords::KeyOf(Folder folder) const
{
    // Once up for the length, once more to fill it from its end.
    size_t length = 0;
    // For "lib/" below "usr/" below "/": the length is 1 + 4 + 4 = 9, then "lib/" goes at 5,
    // "usr/" at 1, and "/" at 0, giving "/usr/lib/".
    for (Folder at = folder; at != NoFolder; at = Links[at].Parent)
        length += FolderNames.Name(Links[at].Name).size();
    std::string key(length, '\0');
    for (Folder at = folder; at != NoFolder; at = Links[at].Parent) {
        const std::string_view part = FolderNames.Name(Links[at].Name);
        length -= part.size();
        key.replace(length, part.size(), part);
    }
    return key;
}

void FolderRecords::SortChildren() const
{
    if (Sorted)
        return;
    const size_t count = Nodes.size();
    const auto group = [&](Folder folder) {
        const Folder parent = Links[folder].Parent;
        // Top-level folders form group count, one past the highest folder number.
        return parent == NoFolder ? count : size_t(parent);
    };
    // A counting sort: counts go two places past each group, so after the prefix sums ChildStart[g
    // + 1] is where group g starts filling; filling then advances it to the group's end. With
    // top-level folders 0 and 1 and folder 2 under 0, group 0 gets the range 0..1 and the top
    // group 1..3.
    ChildStart.assign(count + 3, 0);
    for (Folder f = 0; f < count; ++f)
        ++ChildStart[group(f) + 2];
    for (size_t i = 2; i < ChildStart.size(); ++i)
        ChildStart[i] += ChildStart[i - 1];
    ChildList.assign(count, 0);
    for (Folder f = 0; f < count; ++f)
        ChildList[ChildStart[group(f) + 1]++] = f;
    // ChildStart[g] .. ChildStart[g + 1] now hold the folders below g.
    for (size_t g = 0; g <= count; ++g)
        std::sort(ChildList.begin() + ChildStart[g], ChildList.begin() + ChildStart[g + 1], [&](Folder a, Folder b) {
            return SiblingLess(FolderNames.Name(Links[a].Name), FolderNames.Name(Links[b].Name));
        });
    Order.clear();
    // Order holds only the folders with a record, so Records is its final size.
    Order.reserve(Records);
    Sorted = true;
    VisitBelow(NoFolder, [&](Folder folder) { Order.push_back(folder); });
}

template <class Visit>
void FolderRecords::VisitBelow(Folder top, Visit visit) const
{
    // Depth first, a folder before the folders below it, siblings in key order.
    const size_t topGroup = top == NoFolder ? Nodes.size() : top;
    // A stack of ranges takes the place of recursion, so a deep tree costs heap memory, not call
    // depth.
    std::vector<std::pair<uint32_t, uint32_t>> stack; // ranges of ChildList still to visit
    if (top != NoFolder && HasRecord(top))
        visit(top);
    stack.emplace_back(ChildStart[topGroup], ChildStart[topGroup + 1]);
    while (!stack.empty()) {
        // next is advanced before emplace_back, which may reallocate the stack and leave this
        // reference dangling; it is not used after that.
        auto& [next, end] = stack.back();
        if (next == end) {
            stack.pop_back();
            continue;
        }
        const Folder folder = ChildList[next++];
        if (HasRecord(folder))
            visit(folder);
        // The children of a folder without a record are still walked, so records below it are
        // visited.
        stack.emplace_back(ChildStart[folder], ChildStart[folder + 1]);
    }
}

const std::vector<FolderRecords::Folder>& FolderRecords::InKeyOrder() const
{
    SortChildren();
    return Order;
}

std::vector<FolderRecords::Folder> FolderRecords::AtOrBelow(std::string_view key) const
{
    // The empty key stands for the whole table and gives a copy of the full key order.
    if (key.empty())
        return InKeyOrder();
    std::vector<Folder> found;
    const Folder top = FolderOf(key);
    // An unknown key gives no folders.
    if (top == NoFolder)
        return found;
    SortChildren();
    VisitBelow(top, [&](Folder folder) { found.push_back(folder); });
    return found;
}

FileRef FolderRecords::AddFile(Folder folder, std::string_view name, int64_t size, int64_t allocated)
{
    if (Files.size() >= NoFile)
        throw std::length_error("too many files");
    // Sectors, or bytes for a figure of no whole sectors; the low bit tells.
    const auto bytes = static_cast<uint64_t>(std::max<int64_t>(0, allocated));
    // 4096 bytes are 8 whole sectors and give code 16; 100 bytes give code 201; a negative figure
    // counts as 0 and gives code 0.
    const uint64_t code = bytes % 512 == 0 ? (bytes / 512) << 1 : (bytes << 1) | 1;
    return static_cast<FileRef>(Files.push_back({folder, FileNames.Append(name, code), size}));
}

int64_t FolderRecords::FileAllocated(FileRef file) const
{
    const uint64_t code = FileNames.NumberAfter(Files[file].Name);
    // Reverses the packing: code 16 gives 8 sectors, 4096 bytes; code 201 gives 100 bytes.
    return static_cast<int64_t>(code & 1 ? code >> 1 : (code >> 1) * 512);
}

std::string FolderRecords::PathOf(FileRef file) const
{
    return KeyOf(Files[file].In) + std::string(FileNameOf(file));
}

FileData FolderRecords::File(FileRef file) const
{
    return {std::make_shared<const std::string>(PathOf(file)), FileSize(file), FileAllocated(file)};
}

FolderRecords::Folder FolderRecords::CopyFolder(const FolderRecords& from, Folder folder, CopyMap& map)
{
    // Ancestors are copied first, so the parent exists in this table; map keeps each folder from
    // being copied twice.
    if (map.Folders[folder] == NoFolder) {
        const Link& link = from.Links[folder];
        const Folder parent = link.Parent == NoFolder ? NoFolder : CopyFolder(from, link.Parent, map);
        map.Folders[folder] = AddChild(parent, FolderNames.Intern(from.FolderNames.Name(link.Name)));
    }
    return map.Folders[folder];
}

void FolderRecords::CopyRecord(const FolderRecords& from, Folder folder, CopyMap& map)
{
    FolderData& record = AddRecord(CopyFolder(from, folder, map));
    record = from.Record(folder);
    // Slots hold file numbers of the source's store; map.Files copies each file once, so a file
    // listed by several ancestors stays one entry here.
    for (FileRef& slot : record.LargestFiles) {
        if (slot == NoFile)
            continue;
        FileRef& copied = map.Files[slot];
        if (copied == NoFile)
            copied = AddFile(CopyFolder(from, from.Files[slot].In, map), from.FileNameOf(slot), from.FileSize(slot),
                             from.FileAllocated(slot));
        slot = copied;
    }
}

FolderRecords FolderRecords::CopyAtOrBelow(std::string_view key) const
{
    FolderRecords copy;
    // The maps are indexed by the source's numbers; NoFolder and NoFile mark what has not been
    // copied yet.
    CopyMap map{std::vector<Folder>(Nodes.size(), NoFolder), std::vector<FileRef>(Files.size(), NoFile)};
    for (Folder folder : AtOrBelow(key))
        copy.CopyRecord(*this, folder, map);
    return copy;
}

void FolderRecords::Merge(FolderRecords&& other)
{
    // The smaller table is copied into the larger; where both hold a key,
    // this table's record stays.
    const bool swapped = other.size() > size();
    // After the swap, other holds this table's own records, which must win where both hold a key,
    // so each of them is copied over.
    if (swapped)
        std::swap(*this, other);
    CopyMap map{std::vector<Folder>(other.Nodes.size(), NoFolder), std::vector<FileRef>(other.Files.size(), NoFile)};
    for (Folder folder : other.InKeyOrder()) {
        const Folder mine = FolderOf(other.KeyOf(folder));
        if (swapped || mine == NoFolder || !HasRecord(mine))
            CopyRecord(other, folder, map);
    }
    // The source is left as an empty table.
    other = FolderRecords();
}

void FolderRecords::DropErased()
{
    // Folders without a record of their own are few: the ones above the
    // folders scanned.
    if (Nodes.size() > 2 * Records + 4096)
        *this = CopyAtOrBelow({});
}

} // namespace spacelens
