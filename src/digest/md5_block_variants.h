// The compression functions behind Md5Blocks, one per instruction set, all
// with Md5Blocks' own signature. md5_block.cpp picks the one this target
// uses; the tests hold every compiled variant against the portable one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora {

using Md5BlockFn = void (*)(uint32_t state[4], const uint8_t* data, size_t count);

// Portable C++ (md5_block_portable.cpp), on every target.
void Md5BlocksPortable(uint32_t state[4], const uint8_t* data, size_t count);

#if defined(VELMORA_TARGET_X86_64)
// Inline assembly for x86-64 (md5_block_x86_64.cpp).
void Md5BlocksX86_64(uint32_t state[4], const uint8_t* data, size_t count);
#endif

#if defined(VELMORA_TARGET_I386)
// Inline assembly for 32-bit x86 (md5_block_i386.cpp).
void Md5BlocksI386(uint32_t state[4], const uint8_t* data, size_t count);
#endif

struct Md5BlockVariant {
  const char* name;
  Md5BlockFn blocks;
};

// Every variant compiled into this build, the portable one first.
std::span<const Md5BlockVariant> CompiledMd5BlockVariants();

}  // namespace velmora
