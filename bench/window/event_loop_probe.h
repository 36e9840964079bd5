#pragma once
// What the result-list benchmarks measure in the window's own thread: the
// longest gap between the ticks of a 5 ms timer (the longest time the event
// loop was kept from answering), waiting for a state while the loop runs,
// and the process's peak memory.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace spacelens::bench {

class StallMeter {
public:
    StallMeter()
    {
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [this] { longest = std::max(longest, sinceTick.restart()); });
    }

    void start()
    {
        longest = 0;
        sinceTick.start();
        ticks.start();
    }

    // The longest gap since Start, the one still open included.
    qint64 stopMs()
    {
        ticks.stop();
        return std::max(longest, sinceTick.elapsed());
    }

private:
    QTimer ticks;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
};

// Runs the event loop until done() holds, checked every millisecond;
// false after timeoutMs.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30 * 60 * 1000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// The process's peak resident memory (VmHWM) in KiB.
inline long peakMemoryKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace spacelens::bench
