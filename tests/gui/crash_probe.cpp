// Installs the crash handler, then dies the way the second argument says:
//   crash_probe <report folder/> segv|throw|terminate
#include "crash_reports/crash_handler.h"

#include <exception>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    spacelens::gui::installCrashHandler(argv[1], "9.876");
    const std::string mode = argv[2];
    if (mode == "segv") {
        // An address the compiler cannot prove to be null.
        volatile int* nowhere = reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(argc - 3));
        *nowhere = 1;
    } else if (mode == "throw") {
        throw std::runtime_error("Probe");
    } else if (mode == "terminate") {
        std::terminate();
    }
    return 0;
}
