#include "terminal.h"

#include "core/analysis/shorten_path.h"
#include "core/texts.h"

#include <clocale>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace spacelens::cli {

namespace {

// A signal handler can reach nothing else.
std::atomic<CancelOnInterrupt*> InterruptTarget{nullptr};

extern "C" void OnInterrupt(int signal)
{
    if (CancelOnInterrupt* target = InterruptTarget.load()) {
        int none = 0;
        target->Signal.compare_exchange_strong(none, signal);
        target->CancelAction.store(true);
    }
}

#ifdef _WIN32
// Ctrl-C and Ctrl-Break as SIGINT, closing the console window, logging off
// and shutting down as SIGTERM: the exit codes stay 130 and 143. The handler
// runs on a thread of its own; returning TRUE keeps the process alive until
// the command has ended.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    OnInterrupt(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
    return InterruptTarget.load() != nullptr;
}

int TerminalWidth()
{
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0)
            return width;
    }
    return 80;
}

bool StderrIsTerminal()
{
    return ::_isatty(::_fileno(stderr)) != 0;
}
#else
int TerminalWidth()
{
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool StderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}
#endif

} // namespace

#ifdef _WIN32
CancelOnInterrupt::CancelOnInterrupt(std::atomic<bool>& cancelAction) : CancelAction(cancelAction)
{
    InterruptTarget = this;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    // The result is written and the exit code computed: a later event
    // neither reaches a flag that is gone nor changes the code.
    InterruptTarget = nullptr;
}
#else
CancelOnInterrupt::CancelOnInterrupt(std::atomic<bool>& cancelAction) : CancelAction(cancelAction)
{
    InterruptTarget = this;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    // Without it a write blocked on a slow pipe fails when a signal comes,
    // and stdio drops what it held.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    // The command has written its result and computed its exit code: a
    // signal from now on waits, so that it neither reaches a flag that is
    // gone nor ends the program with another code. Only this thread is left.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    InterruptTarget = nullptr;
}
#endif

TerminalProgress::TerminalProgress(std::string prefix)
    : Enabled(StderrIsTerminal()), Prefix(std::move(prefix))
{
}

TerminalProgress::~TerminalProgress()
{
    Clear();
}

void TerminalProgress::Current(std::string_view path, int percent)
{
    if (!Enabled)
        return;
    std::unique_lock lock(Mutex, std::try_to_lock);
    const auto now = std::chrono::steady_clock::now();
    if (!lock.owns_lock() || now < Next)
        return;
    Next = now + std::chrono::milliseconds(100);
    const int width = TerminalWidth() - 1 - TextColumns(Prefix);
    const std::string line =
        Prefix + ShortenPath(path, width, TextColumns) + (percent >= 0 ? PercentText(percent) : "");
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    Shown = true;
}

void TerminalProgress::Clear()
{
    std::lock_guard lock(Mutex);
    if (Shown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        Shown = false;
    }
}

SearchTerminalProgress::SearchTerminalProgress(std::string walkingPrefix, std::string matchingPrefix)
    : Walking(std::move(walkingPrefix)), Matching(std::move(matchingPrefix))
{
}

void SearchTerminalProgress::Current(std::string_view path, int percent)
{
    (Now == RunPhase::Walking ? Walking : Matching).Current(path, percent);
}

void SearchTerminalProgress::Phase(RunPhase phase)
{
    Clear();
    Now = phase;
}

void SearchTerminalProgress::Clear()
{
    Walking.Clear();
    Matching.Clear();
}

NumberFormat NumberFormat::FromLocale()
{
    std::setlocale(LC_ALL, "");
    NumberFormat format;
    if (const lconv* conv = std::localeconv()) {
        if (conv->decimal_point && *conv->decimal_point)
            format.DecimalSeparator = conv->decimal_point;
        if (conv->thousands_sep)
            format.ThousandsSeparator = conv->thousands_sep;
    }
    return format;
}

std::string NumberFormat::Count(int64_t n) const
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ThousandsSeparator;
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

int TextColumns(std::string_view text)
{
    int columns = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++columns;
    return columns;
}

} // namespace spacelens::cli
