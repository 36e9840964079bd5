#pragma once
// The table of folder records that deep scans fill, kept
// compact for millions of folders: a folder is its parent's number and the
// last part of its key (its name and the separator), the parts kept once
// each; a record's largest files are numbers in a store of the table, each
// file with its folder and name. Keys and paths are put together when asked
// for. Keys compare as FolderKeyLess compares them.
#include "core/analysis/chunked_array.h"
#include "core/analysis/folder_record.h"
#include "core/analysis/keys.h"
#include "core/analysis/name_store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spacelens {

class FolderRecords {
public:
    // A folder known to the table, with or without a record of its own
    // (the folders above a scanned one have none).
    using Folder = uint32_t;
    static constexpr Folder NoFolder = UINT32_MAX;

    FolderRecords();

    // --- Records by folder key (path with one trailing separator) -----------
    size_t size() const { return Records; }
    bool empty() const { return Records == 0; }
    bool contains(std::string_view key) const { return Find(key) != nullptr; }
    size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    const FolderData* Find(std::string_view key) const;
    FolderData* Find(std::string_view key);
    // Throw std::out_of_range without a record.
    const FolderData& at(std::string_view key) const;
    FolderData& at(std::string_view key);
    // The record, made empty where there is none.
    FolderData& operator[](std::string_view key);

    // --- Folders ---------------------------------------------------------
    // NoFolder when the table knows no such folder.
    Folder FolderOf(std::string_view key) const;
    // The same, added without a record when new.
    Folder AddFolder(std::string_view key);
    // The folder below the parent with this last key part ("b/" of
    // "/a/b/"), added without a record when new.
    Folder AddSubfolder(Folder parent, std::string_view part);
    // The same for a parent known to have no such subfolder (one added
    // since the table held FolderCount folders): nothing to look for.
    Folder AddNewSubfolder(Folder parent, std::string_view part);
    // Folders are numbered in the order they were added, each after the
    // folder above it.
    size_t FolderCount() const { return Nodes.size(); }
    bool HasRecord(Folder folder) const { return Nodes[folder].HasRecord; }
    const FolderData& Record(Folder folder) const { return Nodes[folder].Data; }
    FolderData& Record(Folder folder) { return Nodes[folder].Data; }
    // Gives the folder an empty record where it has none.
    FolderData& AddRecord(Folder folder);
    // Drops the folder's record; the folders below keep theirs.
    void Erase(Folder folder);
    std::string KeyOf(Folder folder) const;
    // The last part of the folder's key ("b/" of "/a/b/").
    std::string_view KeyPartOf(Folder folder) const { return FolderNames.Name(Links[folder].Name); }
    // The folder whose key is this one's less its last part; NoFolder for
    // the first part.
    Folder ParentOf(Folder folder) const { return Links[folder].Parent; }

    // The folders with records, in key order: every folder before the ones
    // below it.
    const std::vector<Folder>& InKeyOrder() const;
    // Those at or below the key, in key order.
    std::vector<Folder> AtOrBelow(std::string_view key) const;

    // --- Files of the largest-file lists --------------------------------------
    // allocated: what the file takes on the drive; kept in a few bytes beside
    // its name, where whole sectors of 512 bytes take the fewest.
    FileRef AddFile(Folder folder, std::string_view name, int64_t size, int64_t allocated);
    int64_t FileSize(FileRef file) const { return Files[file].Size; }
    int64_t FileAllocated(FileRef file) const;
    Folder FolderOfFile(FileRef file) const { return Files[file].In; }
    std::string_view FileNameOf(FileRef file) const { return FileNames.Name(Files[file].Name); }
    std::string PathOf(FileRef file) const;
    FileData File(FileRef file) const;
    // Whether the two name one path.
    bool SameFile(FileRef a, FileRef b) const
    {
        return a == b || (Files[a].In == Files[b].In && FileNames.Same(Files[a].Name, Files[b].Name));
    }

    // --- The table as a whole ------------------------------------------------
    // The records at or below the key (all for an empty one), in a table of
    // their own.
    FolderRecords CopyAtOrBelow(std::string_view key) const;
    // Adds the records of the other table whose keys this one lacks.
    void Merge(FolderRecords&& other);
    // Gives back what erased records held, once they are most of the table.
    void DropErased();

    // Key and record of each folder with a record, in key order.
    class const_iterator {
    public:
        using value_type = std::pair<std::string, const FolderData&>;
        const_iterator(const FolderRecords& table, size_t at) : Table(&table), At(at) {}
        value_type operator*() const
        {
            const Folder folder = Table->InKeyOrder()[At];
            return {Table->KeyOf(folder), Table->Record(folder)};
        }
        const_iterator& operator++()
        {
            ++At;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return At == other.At; }

    private:
        const FolderRecords* Table;
        size_t At;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    struct Node {
        FolderData Data;
        bool HasRecord = false;
    };
    // Apart from the records, so that looking a folder up touches little memory.
    struct Link {
        Folder Parent = NoFolder; // NoFolder for the first part of a key ("/", "C:\\")
        NameStore::Id Name = 0;
    };
    struct StoredFile {
        Folder In;
        NameStore::Id Name;
        int64_t Size;
    };
    // Where this table has the other's folders and files.
    struct CopyMap {
        std::vector<Folder> Folders;
        std::vector<FileRef> Files;
    };

    Folder ChildOf(Folder parent, NameStore::Id name) const;
    Folder AddChild(Folder parent, NameStore::Id name, bool knownNew = false);
    size_t ChildSlot(Folder parent, NameStore::Id name) const;
    void GrowChildTable();
    // The folders below each folder, siblings in key order.
    void SortChildren() const;
    template <class Visit>
    void VisitBelow(Folder top, Visit visit) const;
    Folder CopyFolder(const FolderRecords& from, Folder folder, CopyMap& map);
    void CopyRecord(const FolderRecords& from, Folder folder, CopyMap& map);

    ChunkedArray<Node> Nodes;
    ChunkedArray<Link> Links; // one per node
    ChunkedArray<StoredFile, 14> Files;
    NameStore FolderNames{FolderKeysIgnoreCase};
    NameStore FileNames; // appended, not interned: few file names repeat
    std::vector<Folder> ChildTable; // (parent, name) -> folder + 1; 0 for empty; a power of two long
    size_t Records = 0;

    // Made when asked for, after every change of the folders or records.
    mutable bool Sorted = false;
    mutable std::vector<uint32_t> ChildStart; // per folder, and one for the top: ranges of ChildList
    mutable std::vector<Folder> ChildList;
    mutable std::vector<Folder> Order;
};

} // namespace spacelens
