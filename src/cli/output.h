#pragma once
// A command's standard output: every write checked, the first failure kept,
// so that a result that did not arrive whole is never reported as success.
#include <cstdio>
#include <string_view>

namespace spacelens::cli {

class Output {
public:
    explicit Output(std::FILE* stream = stdout) : Stream(stream) {}

    void Write(std::string_view text);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Hands what is buffered to the system, before notes go to stderr.
    void Flush() { Check(std::fflush(Stream) == 0); }
    // Whether a write has failed so far.
    bool Failed() const { return Error != 0; }

    // Flushes what is buffered and gives the command's exit code: exitCode
    // when everything arrived; after a failed write a message and
    // ExitFailure (a cancel's code stays), or quietly ExitBrokenPipe when
    // the reader has gone (as if the pipe's signal had ended the program).
    int Finish(int exitCode);

private:
    void Check(bool written);

    std::FILE* Stream;
    int Error = 0;
};

} // namespace spacelens::cli
