// libFuzzer target: reading a saved scan must never crash or hang, whatever
// the file holds, and what it gives must be a table a deep scan could make.
#include "core/analysis/folder_data.h"
#include "core/saved_scan/scan_import.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class MemorySource : public spacelens::ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    int64_t Read(char* buffer, int64_t count) override
    {
        // Small pieces, so that every place a piece can end is tried.
        const size_t n = std::min<size_t>({static_cast<size_t>(count), Size - At, 7});
        std::copy(Data + At, Data + At + n, buffer);
        At += n;
        return static_cast<int64_t>(n);
    }

private:
    const uint8_t* Data;
    size_t Size;
    size_t At = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    spacelens::SavedScanLimits limits;
    limits.MaxDepth = 64;
    limits.MaxEntries = 10000;
    limits.MaxNameBytes = 256;
    limits.MaxSize = int64_t(1) << 40;
    std::atomic<bool> cancel{false};
    MemorySource source(data, size);
    const auto reading = spacelens::ReadSavedScan(source, static_cast<int64_t>(size), {cancel}, limits);
    Check(!reading.Scan != reading.Error.empty());
    if (!reading.Scan) {
        Check(reading.Error.find("Zeile ") != std::string::npos);
        return 0;
    }
    const auto& records = reading.Scan->Records;
    const spacelens::FolderData& top = records.at(reading.Scan->FolderKey);
    Check(top.Scanned && top.FolderSize >= 0 && top.AllocatedSize >= 0 && top.FilesCount >= 0);
    Check(top.FolderSize <= limits.MaxSize && top.AllocatedSize <= limits.MaxSize);
    // The top folder holds every other record's figures.
    for (const auto& [key, record] : records) {
        Check(key.compare(0, reading.Scan->FolderKey.size(), reading.Scan->FolderKey) == 0);
        Check(record.FolderSize <= top.FolderSize && record.FilesCount <= top.FilesCount);
        for (const auto& file : spacelens::LargestFilesBySize(records, record))
            Check(file.FileSize <= record.FolderSize);
    }
    return 0;
}
