/*
 * Answers a lone --version argument on stdout; with a further argument beside it the program
 * starts normally.
 */
#include "core/ProgramVersion.h"

#include <cstdio>
#include <cstring>

namespace core {

bool printVersionIfAsked(int argc, char* argv[], const char* programName)
{
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0)
        return false;
    std::printf("%s %s\n", programName, RAVO_VERSION);
    std::fflush(stdout);
    return true;
}

} // namespace core
