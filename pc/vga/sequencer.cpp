/*
 * Keeps the sequencer's index and registers; data for an index out of range is dropped and reads
 * as 0xFF.
 */
#include "pc/vga/sequencer.h"

void SequencerWrite(Sequencer& seq, uint16_t port, uint8_t value) {
  if (port == SeqIndexPort) {
    seq.index = value;
  } else if (seq.index < SeqRegisterCount) {
    seq.reg[seq.index] = value;
  }
}

uint8_t SequencerRead(const Sequencer& seq, uint16_t port) {
  if (port == SeqIndexPort) return seq.index;
  return seq.index < SeqRegisterCount ? seq.reg[seq.index] : 0xFF;
}
