/*
 * Lays out and paints treemap pictures on a worker thread, keeping only the newest request.
 * request and drop replace the single pending request under the mutex and increment latest, the
 * generation counter. The worker takes the pending request and remembers its generation, then lays
 * it out and paints it while polling whether latest has moved on. A finished picture is handed
 * back through a queued call, which checks the generation once more.
 */
#include "storage_views/treemap_renderer.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace spacelens::gui {

// worker is declared last in the class, so the mutex, condition variable and pending slot exist
// before the thread starts running work.
TreemapRenderer::TreemapRenderer(QObject* parent) : QObject(parent), worker([this] { work(); }) {}

TreemapRenderer::~TreemapRenderer()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        // Incrementing latest makes a running layout or paint see itself superseded and return
        // early, so join does not wait for a whole picture.
        ++latest;
    }
    wake.notify_one();
    worker.join();
}

void TreemapRenderer::request(TreemapRequest request)
{
    {
        std::lock_guard lock(mutex);
        pending = std::move(request);
        // The increment happens under the same lock as the assignment, so the generation the
        // worker reads together with pending always belongs to that request.
        ++latest;
    }
    wake.notify_one();
}

void TreemapRenderer::drop()
{
    std::lock_guard lock(mutex);
    // There is nothing new for the worker to take, so it is not woken.
    pending.reset();
    ++latest;
}

void TreemapRenderer::work()
{
    for (;;) {
        TreemapRequest request;
        uint64_t generation = 0;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || pending; });
            if (stopping)
                return;
            request = std::move(*pending);
            pending.reset();
            // The generation of the request just taken. Any later request or drop makes superseded
            // true.
            generation = latest;
        }
        const auto superseded = [this, generation] { return latest.load() != generation; };
        auto picture = std::make_shared<TreemapPicture>();
        QElapsedTimer clock;
        clock.start();
        const treemap::Rect area{0, 0, double(request.size.width()), double(request.size.height())};
        picture->tiles = treemap::LayOut(*request.source, request.root, area, {}, superseded);
        picture->layoutMs = double(clock.nsecsElapsed()) / 1e6;
        if (superseded())
            continue;
        clock.restart();
        picture->image = paintTreemap(picture->tiles, request.size, request.colours, superseded);
        picture->paintMs = double(clock.nsecsElapsed()) / 1e6;
        if (superseded())
            continue;
        picture->request = std::move(request);
        deliver(std::move(picture), generation);
    }
}

void TreemapRenderer::deliver(std::shared_ptr<const TreemapPicture> picture, uint64_t generation)
{
    // Checked again on arrival: a request may have come while it travelled.
    QMetaObject::invokeMethod(
        this,
        [this, picture = std::move(picture), generation] {
            // Runs on the renderer's own thread. A request or drop made while the picture was
            // queued makes this comparison fail, and the picture is discarded.
            if (latest.load() == generation)
                emit rendered(picture);
        },
        Qt::QueuedConnection);
}

} // namespace spacelens::gui
