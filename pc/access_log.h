#pragma once
// The access log, for tests that check register values and their order.
#include <cstdint>
#include <vector>

struct PcAccess {
  enum Kind : uint8_t { Out8, Out16, In8, Mask, Unmask } kind;
  uint16_t port;
  uint16_t value;  // the value written or read
};
void AccessLogStart();  // clears the log and records from now on
void AccessLogStop();
const std::vector<PcAccess>& AccessLog();

// The ports' side: one access, kept while the log records.
void AccessLogRecord(PcAccess::Kind kind, uint16_t port, uint16_t value);
