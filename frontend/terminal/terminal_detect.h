#pragma once
// What the terminal can show: a pixel protocol (kitty graphics, sixel, iTerm2 inline
// images) or character cells, and how many colours. The environment settles what it
// can; the rest is asked of the terminal itself, with a short deadline.
#include <string>
#include <string_view>
#include <vector>

#include "frontend/display_options.h"
#include "frontend/terminal/terminal_colours.h"

// The terminal's answers to the detection query.
struct QueryReplies {
  bool answered = false;     // the device attributes came back: nothing more will follow
  bool kitty = false;        // the kitty graphics query was acknowledged
  bool sixel = false;        // the device attributes list sixel graphics
  int text_pixel_width = 0;  // the text area in pixels, 0 when not told
  int text_pixel_height = 0;
  int sixel_max_width = 0;  // the largest sixel image the terminal shows, 0 when not told
  int sixel_max_height = 0;
};

// What the terminal `environment` describes is asked: the kitty graphics
// acknowledgement, the text area's pixel size, the largest sixel image and the device
// attributes, in that order, for every terminal answers the last, so it closes the
// answers. Inside tmux and screen only the device attributes, which they answer
// themselves: the rest they do not pass on, and they take the kitty query for a title.
std::string_view TerminalQuery(const std::vector<std::string>& environment);

// What `text`, which starts with Esc, begins with: one of a terminal's replies (to the
// query or to anything else: APC, DCS and OSC strings, control sequences with a private
// marker, window reports), the start of one, or something else (a key). On Reply its
// `length` bytes are what it says, noted in `replies`.
enum class ReplyScan { Reply, Incomplete, NotReply };
ReplyScan ScanReply(std::string_view text, QueryReplies& replies, size_t& length);

// Reads the answers out of the bytes that came back so far; `other` gets every byte that
// is not part of an answer (keys typed meanwhile, an answer still incomplete), in order.
void ParseQueryReplies(std::string_view bytes, QueryReplies& replies, std::string& other);

// `environment` is a list of NAME=VALUE strings. Auto when the environment leaves it open.
TerminalGraphics GraphicsFromEnvironment(const std::vector<std::string>& environment);
ColourDepth ColoursFromEnvironment(const std::vector<std::string>& environment);

// Sends `query` to `out_fd` and reads answers from `in_fd` until the device attributes
// arrive or `timeout_ms` passes; `other` as for ParseQueryReplies.
void QueryTerminal(int in_fd, int out_fd, std::string_view query, int timeout_ms,
                   QueryReplies& replies, std::string& other);

// The process's environment as NAME=VALUE strings.
std::vector<std::string> ProcessEnvironment();
