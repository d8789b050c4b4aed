#include "art/art_palette.h"

#include <algorithm>
#include <cstring>

#include "pc/bios/default_palettes.h"

namespace {

constexpr int Entries = 16;
constexpr int KMeansRounds = 8;

struct Rgb {
  double c[3];
};

int Component(uint32_t colour, int c) { return static_cast<int>(colour >> (12 - 6 * c) & 63); }

uint32_t EntryColour(const PaletteChoice& choice, int entry) {
  return uint32_t{choice.palette[3 * entry]} << 12 | uint32_t{choice.palette[3 * entry + 1]} << 6 |
         choice.palette[3 * entry + 2];
}

void SetEntry(PaletteChoice& choice, int entry, uint32_t colour) {
  for (int c = 0; c < 3; ++c)
    choice.palette[3 * entry + c] = static_cast<uint8_t>(Component(colour, c));
}

void DefaultEntries(PaletteChoice& choice) {
  uint8_t standard[16][3];
  DefaultTextColours(standard);
  std::memcpy(choice.palette, standard, sizeof standard);
}

// The colours in the order of their values (a radix sort, two digits of 9 bits), so
// the outcome does not hang on the order they were counted in.
std::vector<ColourUse> Sorted(const std::vector<ColourUse>& colours) {
  std::vector<ColourUse> sorted = colours, other(colours.size());
  for (int shift : {0, 9}) {
    size_t starts[513] = {};
    for (const ColourUse& use : sorted) ++starts[(use.colour >> shift & 511) + 1];
    for (int digit = 0; digit < 512; ++digit) starts[digit + 1] += starts[digit];
    for (const ColourUse& use : sorted) other[starts[use.colour >> shift & 511]++] = use;
    sorted.swap(other);
  }
  return sorted;
}

// Every colour its own entry, backgrounds among the first `background_entries`. A
// colour that is a standard text colour keeps the standard index where that leaves
// room for the backgrounds; the rest take the lowest free entries, backgrounds first.
bool ExactPalette(const std::vector<ColourUse>& colours, int background_entries,
                  PaletteChoice& choice) {
  if (colours.size() > Entries) return false;
  int backgrounds = 0;
  for (const ColourUse& use : colours) backgrounds += use.background_cells != 0;
  if (backgrounds > background_entries) return false;

  uint8_t standard[16][3];
  DefaultTextColours(standard);
  std::vector<int> entry_of(colours.size(), -1);
  bool taken[Entries] = {};
  int low_free = background_entries;  // entries a background can still take
  int backgrounds_left = backgrounds;
  // Backgrounds claim their standard index first, then the foreground-only colours.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < colours.size(); ++i) {
      const bool background = colours[i].background_cells != 0;
      if (background != (pass == 0)) continue;
      for (int s = 0; s < Entries; ++s) {
        const uint32_t colour =
            uint32_t{standard[s][0]} << 12 | uint32_t{standard[s][1]} << 6 | standard[s][2];
        if (colour != colours[i].colour || taken[s]) continue;
        const bool low = s < background_entries;
        if (background && !low) break;
        if (!background && low && low_free <= backgrounds_left) break;
        entry_of[i] = s;
        taken[s] = true;
        low_free -= low;
        backgrounds_left -= background;
        break;
      }
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < colours.size(); ++i) {
      if (entry_of[i] >= 0 || (colours[i].background_cells != 0) != (pass == 0)) continue;
      int e = 0;
      while (taken[e]) ++e;
      entry_of[i] = e;
      taken[e] = true;
    }
  }
  DefaultEntries(choice);
  for (size_t i = 0; i < colours.size(); ++i) SetEntry(choice, entry_of[i], colours[i].colour);
  choice.exact = true;
  return true;
}

// A box of colours for the median cut: [begin, end) of the working order.
struct Box {
  size_t begin, end;
  double error;  // weighted squared distance of its colours to their mean
};

struct Sums {
  double w = 0, c[3] = {}, squares = 0;
  void Add(const Rgb& p, double weight) {
    w += weight;
    for (int k = 0; k < 3; ++k) {
      c[k] += weight * p.c[k];
      squares += weight * p.c[k] * p.c[k];
    }
  }
  void Add(const Sums& other, double sign) {
    w += sign * other.w;
    for (int k = 0; k < 3; ++k) c[k] += sign * other.c[k];
    squares += sign * other.squares;
  }
  double Error() const {
    if (w <= 0) return 0;
    return squares - (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / w;
  }
};

int Value(const Rgb& p, int axis) { return static_cast<int>(p.c[axis]); }

// Splits the box of the greatest error, along its axis of greatest spread, between the
// two values where the halves' summed error is least; up to `count` boxes.
std::vector<Box> MedianCut(const std::vector<Rgb>& points, const std::vector<double>& weight,
                           std::vector<uint32_t>& order, int count) {
  std::vector<uint32_t> scratch(order.size());
  Sums whole;
  for (size_t i = 0; i < order.size(); ++i) whole.Add(points[i], weight[i]);
  std::vector<Box> boxes = {{0, order.size(), whole.Error()}};
  while (static_cast<int>(boxes.size()) < count) {
    size_t worst = 0;
    for (size_t b = 1; b < boxes.size(); ++b) {
      if (boxes[b].error > boxes[worst].error) worst = b;
    }
    const Box box = boxes[worst];
    if (box.end - box.begin < 2 || box.error <= 0) break;
    int low[3] = {63, 63, 63}, high[3] = {0, 0, 0};
    for (size_t i = box.begin; i < box.end; ++i) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], Value(points[order[i]], k));
        high[k] = std::max(high[k], Value(points[order[i]], k));
      }
    }
    int axis = 0;
    for (int k = 1; k < 3; ++k) {
      if (high[k] - low[k] > high[axis] - low[axis]) axis = k;
    }
    // A counting sort on the axis's 64 values, which keeps equal values in their order,
    // with the sums of each value for choosing the split.
    size_t starts[65] = {};
    Sums of_value[64];
    for (size_t i = box.begin; i < box.end; ++i) {
      const int v = Value(points[order[i]], axis);
      ++starts[v + 1];
      of_value[v].Add(points[order[i]], weight[order[i]]);
    }
    for (int v = 0; v < 64; ++v) starts[v + 1] += starts[v];
    size_t next[64];
    std::copy(starts, starts + 64, next);
    for (size_t i = box.begin; i < box.end; ++i)
      scratch[box.begin + next[Value(points[order[i]], axis)]++] = order[i];
    std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(box.begin),
              scratch.begin() + static_cast<std::ptrdiff_t>(box.end),
              order.begin() + static_cast<std::ptrdiff_t>(box.begin));
    Sums all, left;
    for (const Sums& sums : of_value) all.Add(sums, 1);
    size_t best = 0;
    double best_error = -1, best_left = 0, best_right = 0;
    for (int v = low[axis]; v < high[axis]; ++v) {
      left.Add(of_value[v], 1);
      if (starts[v + 1] == starts[v]) continue;  // no colour of this value to end a half
      Sums right = all;
      right.Add(left, -1);
      const double left_error = left.Error(), right_error = right.Error();
      if (best_error < 0 || left_error + right_error < best_error) {
        best_error = left_error + right_error;
        best_left = left_error;
        best_right = right_error;
        best = box.begin + starts[v + 1];
      }
    }
    boxes[worst] = {box.begin, best, best_left};
    boxes.push_back({best, box.end, best_right});
  }
  return boxes;
}

// The cells an entry takes in a round of k-means, for their mean.
struct Mass {
  double w, c[3];
  void Add(float red, float green, float blue, double weight) {
    w += weight;
    c[0] += weight * red;
    c[1] += weight * green;
    c[2] += weight * blue;
  }
};

// The best 16 for the cells: median-cut seeds (the boxes with the most background
// cells in the background entries), then rounds of weighted k-means in which each
// colour's foreground cells go to the nearest of all entries and its background cells
// to the nearest background entry.
void BestPalette(const std::vector<ColourUse>& colours, int background_entries,
                 PaletteChoice& choice) {
  const size_t n = colours.size();
  std::vector<Rgb> points(n);
  std::vector<double> weight(n), fore(n), back(n);
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) points[i].c[k] = Component(colours[i].colour, k);
    fore[i] = static_cast<double>(colours[i].foreground_cells);
    back[i] = static_cast<double>(colours[i].background_cells);
    weight[i] = fore[i] + back[i];
    order[i] = static_cast<uint32_t>(i);
  }
  std::vector<Box> boxes = MedianCut(points, weight, order, Entries);
  std::vector<double> box_back(boxes.size());
  for (size_t b = 0; b < boxes.size(); ++b) {
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) box_back[b] += back[order[i]];
  }
  std::vector<size_t> by_back(boxes.size());
  for (size_t b = 0; b < boxes.size(); ++b) by_back[b] = b;
  std::stable_sort(by_back.begin(), by_back.end(),
                   [&](size_t a, size_t b) { return box_back[a] > box_back[b]; });

  Rgb centres[Entries] = {};
  bool used[Entries] = {};
  for (size_t rank = 0; rank < by_back.size(); ++rank) {
    const Box& box = boxes[by_back[rank]];
    Sums sums;
    for (size_t i = box.begin; i < box.end; ++i) sums.Add(points[order[i]], weight[order[i]]);
    const int e = static_cast<int>(rank);
    for (int k = 0; k < 3; ++k) {
      centres[e].c[k] = sums.w > 0 ? sums.c[k] / sums.w : points[order[box.begin]].c[k];
    }
    used[e] = true;
  }

  // The rounds work in floats laid out by component, so the 16 distances of a colour
  // are a few vector operations; an unused entry sits far outside the colour cube.
  std::vector<float> red(n), green(n), blue(n);
  for (size_t i = 0; i < n; ++i) {
    red[i] = static_cast<float>(points[i].c[0]);
    green[i] = static_cast<float>(points[i].c[1]);
    blue[i] = static_cast<float>(points[i].c[2]);
  }
  std::vector<uint8_t> fore_entry(n, Entries), back_entry(n, Entries);
  for (int round = 0; round < KMeansRounds; ++round) {
    float centre[3][Entries];
    for (int e = 0; e < Entries; ++e) {
      for (int k = 0; k < 3; ++k)
        centre[k][e] = used[e] ? static_cast<float>(centres[e].c[k]) : 1e6f;
    }
    Mass mass[Entries] = {};
    bool changed = false;
    // The colour each empty entry could serve best: the greatest weighted error left,
    // counting only the cells that may take that entry.
    double fore_worst = 0, back_worst = 0;
    size_t fore_worst_at = n, back_worst_at = n;
    for (size_t i = 0; i < n; ++i) {
      float distance[Entries];
      for (int e = 0; e < Entries; ++e) {
        const float dr = red[i] - centre[0][e], dg = green[i] - centre[1][e],
                    db = blue[i] - centre[2][e];
        distance[e] = dr * dr + dg * dg + db * db;
      }
      int back_nearest = 0;
      for (int e = 1; e < background_entries; ++e) {
        if (distance[e] < distance[back_nearest]) back_nearest = e;
      }
      int fore_nearest = back_nearest;
      for (int e = background_entries; e < Entries; ++e) {
        if (distance[e] < distance[fore_nearest]) fore_nearest = e;
      }
      if (fore[i] > 0) {
        changed = changed || fore_entry[i] != fore_nearest;
        fore_entry[i] = static_cast<uint8_t>(fore_nearest);
        mass[fore_nearest].Add(red[i], green[i], blue[i], fore[i]);
        const double error = fore[i] * distance[fore_nearest];
        if (error > fore_worst) fore_worst = error, fore_worst_at = i;
      }
      if (back[i] > 0) {
        changed = changed || back_entry[i] != back_nearest;
        back_entry[i] = static_cast<uint8_t>(back_nearest);
        mass[back_nearest].Add(red[i], green[i], blue[i], back[i]);
        const double error = back[i] * distance[back_nearest];
        if (error > back_worst) back_worst = error, back_worst_at = i;
      }
    }
    for (int e = 0; e < Entries; ++e) {
      if (mass[e].w > 0) {
        for (int k = 0; k < 3; ++k) centres[e].c[k] = mass[e].c[k] / mass[e].w;
        continue;
      }
      // An entry no cell took starts again at the colour served worst; only the
      // background entries can take a background's cells.
      const bool take_back =
          e < background_entries && back_worst_at != n && back_worst >= fore_worst;
      const size_t at = take_back ? back_worst_at : fore_worst_at;
      used[e] = at != n;
      if (at == n) continue;
      centres[e] = points[at];
      changed = true;
      if (take_back) back_worst_at = n, back_worst = 0;
      else fore_worst_at = n, fore_worst = 0;
    }
    if (!changed) break;
  }

  DefaultEntries(choice);
  for (int e = 0; e < Entries; ++e) {
    if (!used[e]) continue;
    for (int k = 0; k < 3; ++k) {
      // A mean of 6-bit values, rounded: 6 bits again.
      choice.palette[3 * e + k] = static_cast<uint8_t>(centres[e].c[k] + 0.5);
    }
  }
  choice.exact = false;
}

}  // namespace

PaletteChoice ChoosePalette(const std::vector<ColourUse>& colours, int background_entries) {
  PaletteChoice choice;
  const std::vector<ColourUse> sorted = Sorted(colours);
  if (!ExactPalette(sorted, background_entries, choice))
    BestPalette(sorted, background_entries, choice);
  return choice;
}

uint8_t NearestEntry(const PaletteChoice& choice, uint32_t colour, int entries) {
  int best = 0;
  int best_distance = -1;
  for (int e = 0; e < entries; ++e) {
    const uint32_t entry = EntryColour(choice, e);
    int d = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = Component(entry, c) - Component(colour, c);
      d += diff * diff;
    }
    if (best_distance < 0 || d < best_distance) {
      best = e;
      best_distance = d;
    }
  }
  return static_cast<uint8_t>(best);
}
