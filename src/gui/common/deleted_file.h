#pragma once
// A file a result list deleted: what other panels need to forget it
// (the storage panel's deep-scan figures of the folders it lay in).
#include <QList>

#include <cstdint>
#include <string>

namespace spacelens::gui {

struct DeletedFile {
    std::string path; // byte for byte, as the folder records key it
    int64_t size = 0;
};
using DeletedFiles = QList<DeletedFile>;

} // namespace spacelens::gui
