/*
 * Keeps one process-wide list of port and interrupt-flag accesses, filled only between
 * AccessLogStart and AccessLogStop; stopping leaves the entries readable, while the next start
 * discards them.
 */
#include "pc/access_log.h"

namespace {

struct AccessLogState {
  bool logging = false;
  std::vector<PcAccess> log;
};

AccessLogState& Log() {
  static AccessLogState state;
  return state;
}

}  // namespace

void AccessLogRecord(PcAccess::Kind kind, uint16_t port, uint16_t value) {
  AccessLogState& state = Log();
  if (state.logging) state.log.push_back(PcAccess{kind, port, value});
}

void AccessLogStart() {
  Log().log.clear();
  Log().logging = true;
}

void AccessLogStop() { Log().logging = false; }

const std::vector<PcAccess>& AccessLog() { return Log().log; }
