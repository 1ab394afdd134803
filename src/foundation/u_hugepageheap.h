// The heap on transparent huge pages: big models and exports take hundreds of megabytes at
// once, and on virtual machines every fresh 4 KiB page costs the kernel microseconds.
#pragma once

namespace kx {

/// glibc puts its heap on huge pages only when told so before a program starts, so the program
/// starts itself once more with that set (GLIBC_TUNABLES). Returns without doing so when it is
/// set already, when KX_SMALL_PAGES=1, when the kernel offers no huge pages, or when the
/// restart fails; the restarted program returns at once. Children of the program see the
/// environment as it was given. Call first thing in main, before any thread starts.
void UseHugePageHeap(char** argv);

}  // namespace kx
