#include "terminal.h"

#include "core/analysis/shorten_path.h"
#include "core/texts.h"

#include <clocale>
#include <csignal>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace spacelens::cli {

namespace {

// A signal handler can reach nothing else.
std::atomic<bool>* InterruptTarget = nullptr;

extern "C" void OnInterrupt(int)
{
    if (InterruptTarget)
        InterruptTarget->store(true);
}

int TerminalWidth()
{
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

CancelOnInterrupt::CancelOnInterrupt(std::atomic<bool>& cancelAction)
{
    InterruptTarget = &cancelAction;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

CancelOnInterrupt::~CancelOnInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    InterruptTarget = nullptr;
}

TerminalProgress::TerminalProgress(std::string prefix)
    : Enabled(::isatty(STDERR_FILENO) == 1), Prefix(std::move(prefix))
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
