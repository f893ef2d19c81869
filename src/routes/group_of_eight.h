// The group loop of the scalar kinds: every whole group of eight slots, the
// eight slot operations spelt out one after the other in slot order, so that
// each loop step is eight independent operations and nothing is left for a
// vectoriser to merge. Slots past the last whole group are not touched.
#pragma once

#include <cstdint>

namespace velmora {

// `SlotOp(slot, extra...)` must be always_inline: the loop must not turn into
// eight calls.
template <auto SlotOp, class... Extra>
[[gnu::always_inline]] inline void ForEachGroupOfEight(uint32_t* slots, uint32_t h, Extra... extra) {
  for (uint32_t *s = slots, *end = slots + (h / 8) * 8; s != end; s += 8) {
    SlotOp(s + 0, extra...);
    SlotOp(s + 1, extra...);
    SlotOp(s + 2, extra...);
    SlotOp(s + 3, extra...);
    SlotOp(s + 4, extra...);
    SlotOp(s + 5, extra...);
    SlotOp(s + 6, extra...);
    SlotOp(s + 7, extra...);
  }
}

}  // namespace velmora
