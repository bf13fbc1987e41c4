// A small program of this machine for the update packages of the tests: like the shipped
// programs it prints its version for "--version" alone. Built with
// RAVO_TEST_PROGRAM_CRASHES it ends by a signal instead, as a program that cannot start does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
#ifdef RAVO_TEST_PROGRAM_CRASHES
    std::abort();
#endif
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("Deneme 1.0");
        return 0;
    }
    return 1;
}
