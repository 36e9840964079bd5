#pragma once
// What the result-list benchmarks measure in the window's own thread: the
// longest gap between the ticks of a 5 ms timer (the longest time the event
// loop was kept from answering) and when it ended, the longest single event
// and what it was, waiting for a state while the loop runs, and the
// process's peak memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace spacelens::bench {

// The application, timing each event it delivers from the event loop
// (events sent while one is handled count to that one), so that a stall
// can be put down to the events that made it: their types, receivers and
// times.
class ProbedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Event {
        double ms = 0;
        qint64 atMs = 0; // after restartProbe
        QString what;
        double cpuMs = 0; // of the window's thread: the rest it waited for a core
    };

    void restartProbe()
    {
        longest = {};
        sinceMark.clear();
        shortOnes = 0;
        sinceRestart.start();
    }
    const Event& longestEvent() const { return longest; }

    // The events of a millisecond or more since the last mark, and the time
    // of the shorter ones; starts the next mark.
    struct Span {
        std::vector<Event> events;
        double shortMs = 0;
    };
    Span takeSinceMark()
    {
        Span span{std::move(sinceMark), shortOnes};
        sinceMark.clear();
        shortOnes = 0;
        return span;
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth > 0 || !sinceRestart.isValid())
            return QApplication::notify(receiver, event);
        ++depth;
        const qint64 started = sinceRestart.nsecsElapsed();
        const double cpuStarted = threadCpuMs();
        // Taken before: the event may delete its receiver.
        const QEvent::Type type = event->type();
        const char* receiverClass = receiver->metaObject()->className();
        const QObject* parent = receiver->parent();
        const char* parentClass = parent ? parent->metaObject()->className() : "-";
        const QString receiverName = receiver->objectName();
        const bool result = QApplication::notify(receiver, event);
        --depth;
        const double ms = double(sinceRestart.nsecsElapsed() - started) / 1e6;
        if (ms < 1 && ms <= longest.ms) {
            shortOnes += ms;
            return result;
        }
        const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        const Event timed{ms, started / 1000000,
                          QString("%1 to %2 \"%3\" in %4")
                              .arg(typeName ? typeName : "?", receiverClass, receiverName, parentClass),
                          threadCpuMs() - cpuStarted};
        if (ms > longest.ms)
            longest = timed;
        if (ms >= 1)
            sinceMark.push_back(timed);
        else
            shortOnes += ms;
        return result;
    }

    // The calling thread's time on a core so far.
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

private:
    QElapsedTimer sinceRestart;
    Event longest;
    std::vector<Event> sinceMark;
    double shortOnes = 0;
    int depth = 0;
};

inline ProbedApplication* probedApplication()
{
    return dynamic_cast<ProbedApplication*>(QCoreApplication::instance());
}

class StallMeter {
public:
    StallMeter()
    {
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [this] { endGap(); });
    }

    void start()
    {
        if (ProbedApplication* probed = probedApplication())
            probed->restartProbe();
        longest = 0;
        longestEndedMs = 0;
        inLongest = {};
        sinceStart.start();
        sinceTick.start();
        ticks.start();
    }

    // The longest gap since Start, the one still open included.
    qint64 stopMs()
    {
        ticks.stop();
        endGap();
        return longest;
    }

    // When the longest gap ended, in ms after Start, and the events in it.
    qint64 longestEndedAtMs() const { return longestEndedMs; }
    const ProbedApplication::Span& eventsInLongest() const { return inLongest; }

private:
    void endGap()
    {
        const qint64 gap = sinceTick.restart();
        ProbedApplication* probed = probedApplication();
        ProbedApplication::Span span = probed ? probed->takeSinceMark() : ProbedApplication::Span{};
        if (gap <= longest)
            return;
        longest = gap;
        longestEndedMs = sinceStart.elapsed();
        inLongest = std::move(span);
    }

    QTimer ticks;
    QElapsedTimer sinceTick, sinceStart;
    qint64 longest = 0, longestEndedMs = 0;
    ProbedApplication::Span inLongest;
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
