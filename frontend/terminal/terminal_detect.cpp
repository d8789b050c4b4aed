/*
 * Finds out what the terminal can draw, from its environment variables and from its answers to
 * queries. TerminalQuery picks the queries, QueryTerminal sends them and gathers bytes until the
 * device attributes answer or time runs out, and ParseQueryReplies sorts those bytes into replies
 * and everything else, such as keys typed meanwhile. ScanReply recognises one reply at a time. The
 * environment functions give a graphics kind and colour depth without any exchange with the
 * terminal.
 */
#include "frontend/terminal/terminal_detect.h"

#include <chafa.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace {

constexpr char Esc = 0x1B;

// The result points into `environment`, which must outlive it. A variable that is unset and one
// that is set to nothing both come back empty.
std::string_view Variable(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    // The '=' must follow at once, so TERM does not match TERMINFO=...
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == '=') {
      return std::string_view(entry).substr(name.size() + 1);
    }
  }
  return {};
}

// What chafa's terminal database knows of the terminal `environment` describes.
struct DetectedSequences {
  bool kitty = false;
  bool sixel = false;
  bool iterm = false;
  bool direct_colour = false;
  bool colours_256 = false;
};

DetectedSequences Detect(const std::vector<std::string>& environment) {
  std::vector<gchar*> envp;
  // The pointers borrow the strings of `environment`, and the list ends in a null as an envp does.
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
  DetectedSequences found;
  found.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
  found.sixel = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
  found.iterm = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
  found.direct_colour = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FG_DIRECT);
  found.colours_256 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FG_256);
  chafa_term_info_unref(info);
  return found;
}

// The decimal parameters of a control sequence, separated by ';'.
std::vector<int> Parameters(std::string_view text) {
  // An empty or unreadable field counts as 0 and keeps its place, so positions stay meaningful:
  // "4;480;640" gives 4, 480, 640 and "4;;640" gives 4, 0, 640.
  std::vector<int> numbers;
  while (true) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    numbers.push_back(result.ec == std::errc() ? value : 0);
    const size_t next = text.find(';');
    if (next == std::string_view::npos) return numbers;
    text.remove_prefix(next + 1);
  }
}

// A string the terminal sends (APC, DCS, OSC) runs to its terminator; no reply this
// long is sent, and a longer run is taken for keys.
constexpr size_t LongestReply = 4096;

// The string after `text`'s first two bytes, to ST (or BEL, for OSC), within the
// first LongestReply bytes.
ReplyScan ScanString(std::string_view text, bool bell_ends, size_t& length) {
  const size_t limit = std::min(text.size(), LongestReply);
  for (size_t i = 2; i < limit; ++i) {
    if (bell_ends && text[i] == '\a') {
      length = i + 1;
      return ReplyScan::Reply;
    }
    if (text[i] != Esc) continue;
    // An Esc as the last byte may be the first half of ST, so it is not judged until the next byte
    // is there.
    if (i + 1 == limit) break;
    // An Esc that does not begin ST means a new sequence has started, so this one was no finished
    // string.
    if (text[i + 1] != '\\') return ReplyScan::NotReply;
    length = i + 2;
    return ReplyScan::Reply;
  }
  // Below the limit the end may still arrive; at the limit waiting stops.
  return text.size() < LongestReply ? ReplyScan::Incomplete : ReplyScan::NotReply;
}

// The kitty graphics answer: "i=ID;OK" when the protocol is there.
void ReadKittyReply(std::string_view body, QueryReplies& replies) {
  const size_t colon = body.find(';');
  if (colon != std::string_view::npos && body.substr(colon + 1) == "OK") replies.kitty = true;
}

// A control sequence: keys never carry a private marker ('?', '>', '=') and never end
// in 't', which the window reports do.
ReplyScan ScanControlSequence(std::string_view text, QueryReplies& replies, size_t& length) {
  if (text.size() < 3) return ReplyScan::Incomplete;
  const char marker = text[2];
  const bool private_marker = marker == '?' || marker == '>' || marker == '=';
  const size_t first = private_marker ? 3 : 2;
  // Steps over the parameter and intermediate bytes, 0x20 to 0x3F; the first byte outside that
  // range is taken as the final one.
  size_t i = first;
  while (i < text.size() && i < LongestReply && text[i] >= 0x20 && text[i] <= 0x3F) ++i;
  if (i == LongestReply) return ReplyScan::NotReply;
  if (i == text.size()) return ReplyScan::Incomplete;
  const char final = text[i];
  // Leaves arrow keys and the like to the caller: Esc [ A has no marker and ends in 'A'.
  if (!private_marker && final != 't') return ReplyScan::NotReply;
  length = i + 1;
  const std::vector<int> numbers = Parameters(text.substr(first, i - first));
  if (marker == '?' && final == 'c') {
    replies.answered = true;
    // The first number is the terminal's class, so the search for 4, which stands for sixel,
    // starts after it: "?62;4c" sets the flag. A flag already set stays set.
    for (size_t k = 1; k < numbers.size(); ++k) replies.sixel = replies.sixel || numbers[k] == 4;
  }
  // The graphics attributes: item, status (0 when it answers), and the values.
  if (marker == '?' && final == 'S' && numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0) {
    replies.sixel_max_width = numbers[2];
    replies.sixel_max_height = numbers[3];
  }
  // Only a report ending in 't' gets here without a marker. Height comes before width:
  // "4;480;640t" is 480 high and 640 wide.
  if (!private_marker && numbers.size() == 3 && numbers[0] == 4) {
    replies.text_pixel_height = numbers[1];
    replies.text_pixel_width = numbers[2];
  }
  return ReplyScan::Reply;
}

// The monotonic clock keeps a change of the system time from stretching or cutting the timeout.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::string_view TerminalQuery(const std::vector<std::string>& environment) {
  const std::string_view term = Variable(environment, "TERM");
  // Inside tmux or screen only the device attributes are asked for, so no graphics or pixel size
  // reply is expected there.
  const bool multiplexer = !Variable(environment, "TMUX").empty() ||
                           !Variable(environment, "STY").empty() || term.substr(0, 4) == "tmux" ||
                           term.substr(0, 6) == "screen";
  if (multiplexer) return "\x1b[c";
  // The device attributes request comes last because its reply ends the wait in QueryTerminal;
  // replies to the queries before it should have come by then.
  return "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
         "\x1b[14t"
         "\x1b[?2;1S"
         "\x1b[c";
}

// `text` must start at an Esc, which is not checked here. `length` is meaningful only when the
// result is Reply.
ReplyScan ScanReply(std::string_view text, QueryReplies& replies, size_t& length) {
  if (text.size() < 2) return ReplyScan::Incomplete;
  switch (text[1]) {
    case '[': return ScanControlSequence(text, replies, length);
    case ']': return ScanString(text, true, length);
    case 'P': return ScanString(text, false, length);
    case '_': {
      const ReplyScan scan = ScanString(text, false, length);
      if (scan == ReplyScan::Reply && text.size() > 2 && text[2] == 'G') {
        // Drops the three bytes before the body and the two of ST: a 12-byte reply leaves the 7 of
        // "i=31;OK".
        ReadKittyReply(text.substr(3, length - 5), replies);
      }
      return scan;
    }
    default: return ReplyScan::NotReply;
  }
}

// Starts afresh on each call, so it has to be given all the bytes so far, not just the new ones.
void ParseQueryReplies(std::string_view bytes, QueryReplies& replies, std::string& other) {
  replies = QueryReplies{};
  other.clear();
  size_t i = 0;
  while (i < bytes.size()) {
    size_t length = 0;
    if (bytes[i] == Esc && ScanReply(bytes.substr(i), replies, length) == ReplyScan::Reply) {
      i += length;
    } else {
      // Only one byte is passed over, and the scan resumes right behind it. An unfinished reply
      // lands here too, and is recognised on a later call once its end has arrived.
      other.push_back(bytes[i++]);
    }
  }
}

TerminalGraphics GraphicsFromEnvironment(const std::vector<std::string>& environment) {
  const std::string_view term = Variable(environment, "TERM");
  // The console and dumb terminals show garbage for queries they do not know.
  if (term == "dumb" || term == "linux") return TerminalGraphics::Cells;
  const DetectedSequences found = Detect(environment);
  // The order is the preference when several are known. Auto at the end means that the environment
  // settled nothing.
  if (found.kitty) return TerminalGraphics::Kitty;
  if (found.iterm) return TerminalGraphics::Iterm;
  if (found.sixel) return TerminalGraphics::Sixel;
  return TerminalGraphics::Auto;
}

// Goes from explicit declarations to the database, and falls back to 16 colours when nothing shows
// more.
ColourDepth ColoursFromEnvironment(const std::vector<std::string>& environment) {
  const std::string_view colorterm = Variable(environment, "COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit") return ColourDepth::TrueColour;
  // terminfo names its direct-colour entries so.
  const std::string_view term = Variable(environment, "TERM");
  if (term.size() >= 7 && term.substr(term.size() - 7) == "-direct") return ColourDepth::TrueColour;
  // chafa's database guesses direct colour from TERM names alone (xterm-256color), which
  // declare no such thing; only what identifies the terminal program itself counts.
  std::vector<std::string> without_term;
  for (const std::string& entry : environment) {
    if (entry.compare(0, 5, "TERM=") != 0) without_term.push_back(entry);
  }
  if (Detect(without_term).direct_colour) return ColourDepth::TrueColour;
  // TERM counts again here, as 256 colours may be concluded from its name.
  if (term == "linux" || !Detect(environment).colours_256) return ColourDepth::Colours16;
  return ColourDepth::Colours256;
}

void QueryTerminal(int in_fd, int out_fd, std::string_view query, int timeout_ms,
                   QueryReplies& replies, std::string& other) {
  replies = QueryReplies{};
  other.clear();
  // A write may take only part of the query, so the rest is sent in further rounds. If writing
  // fails, the replies stay at their defaults.
  while (!query.empty()) {
    const ssize_t n = ::write(out_fd, query.data(), query.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    query.remove_prefix(static_cast<size_t>(n));
  }
  const int64_t deadline = NowMs() + timeout_ms;
  std::string bytes;
  while (!replies.answered) {
    // Worked out anew each round, so signals and stray keys cannot extend the deadline. It never
    // exceeds timeout_ms and so fits an int.
    const int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd fd{in_fd, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char chunk[256];
    const ssize_t n = ::read(in_fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of input or a read error ends the wait; what was parsed up to then is kept.
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
    // Parses the whole buffer again, since a reply can be split between two reads. The bytes of
    // its first half leave `other` as soon as it is complete.
    ParseQueryReplies(bytes, replies, other);
  }
}

// Copies the strings, so later changes to the process environment do not show in the result.
std::vector<std::string> ProcessEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) environment.emplace_back(*entry);
  return environment;
}
