#include <cstdio>
#include <cstdlib>

#include "core/quom.h"

int main(int argc, char** argv) {
#ifdef QUOM_LEAK_CHECKED
    // The sanitizer build returns every record, so that the leak check at
    // exit sees any that is lost.
    return quom::run(argc, argv);
#else
    // Nothing is left to do at exit but to destroy the records the system
    // takes back anyway: end the process here.
    const int status = quom::run_keeping_memory(argc, argv);
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
