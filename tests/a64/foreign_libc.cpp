// A library that calls itself libc.so.6 but is none: a stand-in for the C
// library of another build, for emulator_traps.py to put on the guest's
// library path. A program that loads it fails at once. Linked -nostdlib, so
// nothing here may need the C++ runtime.
extern "C" int velmora_foreign_libc() { return 6; }
