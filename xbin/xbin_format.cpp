/*
 * Converts an XBIN header between its struct and the 11 packed file bytes, field by field, since
 * the struct may hold padding and its integers follow the machine's byte order.
 */
#include "xbin/xbin_format.h"

#include <cstring>

void XbinHeaderEncode(const XbinHeader& header, uint8_t out[XbinHeaderSize]) {
  std::memcpy(out, header.id, 4);
  out[4] = header.eof_mark;
  // Low byte first: width 300 is stored as 0x2C, 0x01.
  out[5] = static_cast<uint8_t>(header.width & 0xFF);
  out[6] = static_cast<uint8_t>(header.width >> 8);
  out[7] = static_cast<uint8_t>(header.height & 0xFF);
  out[8] = static_cast<uint8_t>(header.height >> 8);
  out[9] = header.fontsize;
  out[10] = header.flags;
}

// Checks nothing; a wrong id or size comes through as it is.
XbinHeader XbinHeaderDecode(const uint8_t in[XbinHeaderSize]) {
  XbinHeader header;
  std::memcpy(header.id, in, 4);
  header.eof_mark = in[4];
  header.width = static_cast<uint16_t>(in[5] | (in[6] << 8));
  header.height = static_cast<uint16_t>(in[7] | (in[8] << 8));
  header.fontsize = in[9];
  header.flags = in[10];
  return header;
}

XbinHeader XbinHeaderBlank() {
  XbinHeader header{};
  std::memcpy(header.id, "XBIN", 4);
  header.eof_mark = XbinEofMark;
  return header;
}
