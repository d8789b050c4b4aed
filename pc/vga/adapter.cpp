/*
 * Holds the single adapter state, zeroed and created on the first call.
 */
#include "pc/vga/adapter.h"

VgaAdapter& Vga() {
  static VgaAdapter adapter{};
  return adapter;
}
