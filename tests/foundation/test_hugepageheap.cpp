// The restart onto the huge-page heap: once, with the arguments, and invisible to children.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string RunProbe(const std::string& environment, const std::string& args = "") {
    const std::string command =
        "env -u GLIBC_TUNABLES -u KX_SMALL_PAGES " + environment + " " KX_HUGEPAGE_PROBE " " + args;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        pclose(pipe);
    }
    return out;
}

bool KernelOffersHugePages() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[never]") == std::string::npos && !modes.empty();
}

}  // namespace

TEST(HugePageHeap, RestartsOnceAndLeavesTheEnvironmentAsItWasGiven) {
    if (!KernelOffersHugePages()) {
        GTEST_SKIP() << "this kernel offers no transparent huge pages";
    }
    EXPECT_EQ(RunProbe("", "'two words' x"),
              "restarted=yes\ntunables=(unset)\nmarker=(unset)\narg=two words\narg=x\n");
    // Tunables of the caller's own are kept, for the program and its children.
    EXPECT_EQ(RunProbe("GLIBC_TUNABLES=glibc.malloc.check=0"),
              "restarted=yes\ntunables=glibc.malloc.check=0\nmarker=(unset)\n");
    // Switched off, or the caller decided about huge pages already: no restart.
    EXPECT_EQ(RunProbe("KX_SMALL_PAGES=1"), "restarted=no\ntunables=(unset)\nmarker=(unset)\n");
    EXPECT_EQ(RunProbe("GLIBC_TUNABLES=glibc.malloc.hugetlb=0"),
              "restarted=no\ntunables=glibc.malloc.hugetlb=0\nmarker=(unset)\n");
}
