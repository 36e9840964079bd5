/*
 * Output sends the result of each write and flush through Check, which keeps only the first error.
 * Finish maps that error to the exit code.
 */
#include "output.h"

#include "arguments.h"
#include "commands.h"

#include <cerrno>
#include <cstdarg>

namespace spacelens::cli {

void Output::Check(bool written)
{
    // errno still tells why the last write failed.
    if (!written && Error == 0)
        Error = errno ? errno : EIO;
}

void Output::Write(std::string_view text)
{
    Check(std::fwrite(text.data(), 1, text.size(), Stream) == text.size());
}

void Output::Printf(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    Check(std::vfprintf(Stream, format, args) >= 0);
    va_end(args);
}

int Output::Finish(int exitCode)
{
    Flush();
    // ferror catches a stream error that no checked call reported.
    if (Error == 0 && std::ferror(Stream))
        Error = EIO;
    if (Error == 0)
        return exitCode;
    if (Error == EPIPE)
        return ExitBrokenPipe;
    PrintError("Schreibfehler: " + ErrorText(Error));
    return exitCode >= ExitCancelled ? exitCode : ExitFailure;
}

} // namespace spacelens::cli
