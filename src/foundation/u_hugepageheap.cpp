// The heap on transparent huge pages.
#include "foundation/u_hugepageheap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kx {

namespace {

// Holds "=" and the caller's GLIBC_TUNABLES in the restarted program, or "" if it had none.
constexpr const char* kBefore = "KX_GLIBC_TUNABLES_BEFORE";
constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";

// "always" or "madvise": glibc's request for huge pages is then granted.
bool KernelOffersHugePages() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

}  // namespace

void UseHugePageHeap(char** argv) {
    if (const char* before = std::getenv(kBefore)) {
        // The restarted program: the tunable has done its work at start.
        const std::string value = before;
        if (value.empty()) {
            unsetenv("GLIBC_TUNABLES");
        } else {
            setenv("GLIBC_TUNABLES", value.c_str() + 1, 1);
        }
        unsetenv(kBefore);
        return;
    }
    const char* small = std::getenv("KX_SMALL_PAGES");
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string given = tunables ? tunables : "";
    if ((small && std::string(small) == "1") || !argv || !argv[0] ||
        given.find("glibc.malloc.hugetlb") != std::string::npos || !KernelOffersHugePages()) {
        return;
    }
    setenv(kBefore, tunables ? ("=" + given).c_str() : "", 1);
    setenv("GLIBC_TUNABLES", given.empty() ? kHugePages : (given + ":" + kHugePages).c_str(), 1);
    execv("/proc/self/exe", argv);
    // Could not start again: go on with the heap as it is and the environment as it was.
    if (tunables) {
        setenv("GLIBC_TUNABLES", given.c_str(), 1);
    } else {
        unsetenv("GLIBC_TUNABLES");
    }
    unsetenv(kBefore);
}

}  // namespace kx
