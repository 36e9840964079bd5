#pragma once
// Lays out and draws the treemap on a thread of its own. The latest request
// wins: one that is still being worked on when a newer one comes (a resize,
// a zoom, a new scan) is given up, and its picture is never delivered.
#include "core/treemap/treemap_layout.h"
#include "core/treemap/treemap_source.h"
#include "storage_views/treemap_painter.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace spacelens::gui {

struct TreemapRequest {
    std::shared_ptr<const treemap::TreemapSource> source;
    treemap::Node root = 0;
    QSize size;
    CategoryColours colours{};
};

struct TreemapPicture {
    TreemapRequest request;
    QImage image;
    std::vector<treemap::Tile> tiles; // in the image's pixels
    double layoutMs = 0, paintMs = 0;
};

class TreemapRenderer : public QObject {
    Q_OBJECT
public:
    explicit TreemapRenderer(QObject* parent = nullptr);
    ~TreemapRenderer() override;

    // Gives up the request in work, if any, for this one.
    void request(TreemapRequest request);
    // Gives up the request in work; nothing is delivered until the next.
    void drop();

signals:
    // On the thread the renderer belongs to, for the latest request only.
    void rendered(std::shared_ptr<const TreemapPicture> picture);

private:
    void work();
    void deliver(std::shared_ptr<const TreemapPicture> picture, uint64_t generation);

    std::mutex mutex;
    std::condition_variable wake;
    std::optional<TreemapRequest> pending;
    bool stopping = false;
    std::atomic<uint64_t> latest{0}; // the generation of the newest request
    std::thread worker;
};

} // namespace spacelens::gui
