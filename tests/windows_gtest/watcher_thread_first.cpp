// Compiled into every GoogleTest binary of the Windows trees.
//
// Thread-safe GoogleTest on Windows starts a watcher thread the first time a
// thread keeps a per-thread value (SCOPED_TRACE, a failure report), and then
// goes on at once. That is often the last thing a test does before the process
// exits, so the exit kills the watcher while it is still starting. 32-bit Wine
// does not survive that when the exit then spends a while in the DLL detach
// routines (the winmm family writes the registry there): the whole process
// dies with SIGSEGV after the test has passed.
//
// So the main thread's watcher is started before the first test, and the
// tests begin only once it runs: a thread that has reached its thread-attach
// notification is past Wine's start-up and is killed at exit like any other.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Manual reset: any thread that attaches after the main thread asked for its
// watcher proves nothing is starting any more; later attaches are harmless.
HANDLE thread_attached = nullptr;

void NTAPI NoteThreadAttach(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH && thread_attached != nullptr) SetEvent(thread_attached);
}

class WatcherThreadFirst : public ::testing::Environment {
 public:
  void SetUp() override {
    thread_attached = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (thread_attached == nullptr) return;
    // Pushing a trace is the public way to make GoogleTest keep a value for
    // this thread, which is what starts the watcher.
    { ::testing::ScopedTrace trace(__FILE__, __LINE__, "starting GoogleTest's watcher thread"); }
    // A bound, not a deadline: if the watcher never shows, run as before.
    WaitForSingleObject(thread_attached, 10000);
  }
};

[[maybe_unused]] ::testing::Environment* const watcher_thread_first =
    ::testing::AddGlobalTestEnvironment(new WatcherThreadFirst);

}  // namespace

// The loader calls the image's TLS callbacks on every new thread, after the
// thread's own start-up and before its start routine. MinGW's runtime gathers
// the pointers placed between .CRT$XLA and .CRT$XLZ.
extern "C" __attribute__((used, section(".CRT$XLV"))) const PIMAGE_TLS_CALLBACK velmora_note_thread_attach =
    NoteThreadAttach;
