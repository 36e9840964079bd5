/*
 * Installs handlers for the crash signals and for std::terminate, and each writes one report file
 * into a folder set up beforehand. installCrashHandler copies the folder and version text into
 * static buffers, warms up backtrace, sets up an alternate signal stack and registers
 * onCrashSignal for one use on that stack, plus onTerminate. Both handlers go through writeReport,
 * which builds the path and header in Buffer objects over fixed arrays without allocating, writes
 * them with raw write calls and appends the backtrace straight to the descriptor. The
 * reportWritten flag lets only the first of several crashes, such as onTerminate's own SIGABRT,
 * write a report.
 */
#include "crash_reports/crash_handler.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace spacelens::gui {

namespace {

// A signal handler can only rely on static storage that was filled before
// the crash, and on async-signal-safe calls: installCrashHandler fills what
// a report says besides the crash once, the handlers only read it.
struct ReportSetup {
    char folder[4096];
    char versionText[64];
};
ReportSetup reportSetup;
volatile std::sig_atomic_t reportWritten = 0;
alignas(16) char alternateStack[64 * 1024]; // a stack overflow still gets its report

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Appends text to a caller-owned fixed array without allocating and silently cuts it off when
// full; one byte is always kept for the terminating zero, so c_str stays a valid string.
class Buffer {
public:
    Buffer(char* storage, std::size_t capacity) : text(storage), capacity(capacity) { text[0] = '\0'; }

    Buffer& operator<<(const char* part)
    {
        // Stops at capacity minus one characters: with capacity 8, at most 7 characters land and
        // text[7] holds the zero.
        while (*part && length + 1 < capacity)
            text[length++] = *part++;
        text[length] = '\0';
        return *this;
    }

    // Digits come out lowest first and are reversed before appending; 24 bytes hold the 20 digits
    // of the largest 64-bit value and the zero.
    Buffer& operator<<(unsigned long long number)
    {
        char digits[24];
        int count = 0;
        // A do-while, so that zero still yields the single digit 0.
        do {
            digits[count++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number);
        char reversed[24];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        return *this << reversed;
    }

    const char* c_str() const { return text; }
    std::size_t size() const { return length; }

private:
    char* text;
    std::size_t capacity;
    std::size_t length = 0;
};

const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (Speicherzugriffsfehler)";
    case SIGBUS: return "SIGBUS (Busfehler)";
    case SIGFPE: return "SIGFPE (Rechenfehler)";
    case SIGILL: return "SIGILL (ungültiger Befehl)";
    case SIGABRT: return "SIGABRT (Programmabbruch)";
    default: return "Signal";
    }
}

// write may take fewer bytes than asked, so it loops until all are out; on an error or a zero-byte
// write it gives up, as a crashing process has nowhere to report that.
void writeAll(int fd, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeReport(const char* reason, const char* detail)
{
    // Only one report per process, and none while the folder is empty, as it is in the zero-filled
    // static storage before installCrashHandler runs.
    if (reportWritten || !*reportSetup.folder)
        return;
    reportWritten = 1;

    // The folder may use its full buffer; 64 more bytes leave room for the prefix, the two
    // numbers, the dash and the suffix.
    char pathText[sizeof reportSetup.folder + 64];
    Buffer path(pathText, sizeof pathText);
    path << reportSetup.folder << CrashReportPrefix << static_cast<unsigned long long>(std::time(nullptr)) << "-"
         << static_cast<unsigned long long>(::getpid()) << CrashReportSuffix;
    // O_EXCL refuses an existing file of the same name, and then no report is written; mode 0600
    // keeps the report readable by its owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    char headText[1024];
    Buffer head(headText, sizeof headText);
    head << "Spacelens-Fehlerbericht\nVersion: " << reportSetup.versionText << "\nUrsache: " << reason;
    if (*detail)
        head << ": " << detail;
    head << "\nZeit: " << static_cast<unsigned long long>(std::time(nullptr))
         << " (Sekunden seit 1970, UTC)\n\nBacktrace:\n";
    writeAll(fd, head.c_str(), head.size());

    // At most 64 frames; backtrace_symbols_fd writes the symbol lines straight to the descriptor
    // instead of allocating them.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

void onCrashSignal(int signal)
{
    writeReport(signalName(signal), "");
    // The handler was installed for one use: raising again ends the program
    // the way the signal would have.
    std::raise(signal);
}

// Rethrows an exception in flight only to read its message; without one the detail text stays
// empty.
void onTerminate()
{
    char messageText[512];
    Buffer message(messageText, sizeof messageText);
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            message << "nicht abgefangene Ausnahme: " << e.what();
        } catch (...) {
            message << "nicht abgefangene Ausnahme unbekannter Art";
        }
    }
    writeReport("std::terminate", message.c_str());
    // abort raises SIGABRT, whose handler finds reportWritten set and only raises the signal
    // again.
    std::abort();
}

} // namespace

void installCrashHandler(const std::string& reportFolder, const std::string& versionText)
{
    // Longer texts are cut silently: the folder to 4095 bytes, the version text to 63.
    Buffer(reportSetup.folder, sizeof reportSetup.folder) << reportFolder.c_str();
    Buffer(reportSetup.versionText, sizeof reportSetup.versionText) << versionText.c_str();
    reportWritten = 0;

    // The first call may load libgcc; that must not happen inside a handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // The handlers run on this separate stack (SA_ONSTACK), so writeReport still has room after a
    // stack overflow.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_handler = onCrashSignal;
    // SA_RESETHAND restores the default action before the handler runs, which is what lets the
    // raise in onCrashSignal end the process.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : CrashSignals)
        ::sigaction(signal, &action, nullptr);
    std::set_terminate(onTerminate);
}

} // namespace spacelens::gui
