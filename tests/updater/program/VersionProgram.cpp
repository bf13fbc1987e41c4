// A small program of this machine for the update packages of the tests: like the shipped
// programs it answers "--version" alone with its name (RAVO_TEST_PROGRAM_NAME) and the version
// of the suite. Built with RAVO_TEST_PROGRAM_CRASHES it ends by a signal instead, as a program
// that cannot start does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
#ifdef RAVO_TEST_PROGRAM_CRASHES
    std::abort();
#endif
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", RAVO_TEST_PROGRAM_NAME, RAVO_VERSION);
        return 0;
    }
    return 1;
}
