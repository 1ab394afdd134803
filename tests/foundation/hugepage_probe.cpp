// Starts as the programs do and says what it found: whether it was started again with the
// huge-page heap, the environment it gives its children, and its arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/u_hugepageheap.h"

int main(int argc, char** argv) {
    kx::UseHugePageHeap(argv);
    // The environment this process image was started with, whatever it changed since.
    std::ifstream in("/proc/self/environ", std::ios::binary);
    const std::string started((std::istreambuf_iterator<char>(in)), {});
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("restarted=%s\n",
                started.find("glibc.malloc.hugetlb=1") != std::string::npos ? "yes" : "no");
    std::printf("tunables=%s\n", tunables ? tunables : "(unset)");
    std::printf("marker=%s\n", std::getenv("KX_GLIBC_TUNABLES_BEFORE") ? "set" : "(unset)");
    for (int i = 1; i < argc; ++i) {
        std::printf("arg=%s\n", argv[i]);
    }
    return 0;
}
