/*
 * Draws the trace as one SVG string. loglikSvg takes the x range from the trace's length and the y
 * range from its later values, then builds a Plot from both; ticks and curve points are placed
 * through that Plot, so the axes and the line share one scale. Elements are appended in painting
 * order, so the curve lies over the grid lines. The helpers only return text, and the file is
 * written once at the end.
 */
#include "cli/write/loglik_svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/write/text_file.h"

namespace velmora::cli {
namespace {

constexpr double kWidth = 720;
constexpr double kHeight = 440;
constexpr double kLeft = 100;  // room for the value labels
constexpr double kRight = 24;
constexpr double kTop = 44;
constexpr double kBottom = 64;

struct Range {
  double low;
  double high;
};

struct Ticks {
  double first;
  double step;
  int count;
  int decimals;
};

// Round tick values (1, 2 or 5 times a power of ten, and at least
// minimumStep apart) over a range, about five of them.
Ticks roundTicks(Range range, double minimumStep) {
  // The range must have high above low, or the logarithm has no finite value. For 0 to 499, rough
  // is 99.8, power 10 and fraction 9.98, so the step is 100 and the five ticks are 0 to 400.
  const double rough = (range.high - range.low) / 5;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  const double fraction = rough / power;
  const double step = std::max(
      minimumStep,
      power * (fraction < 1.5 ? 1 : fraction < 3.5 ? 2 : fraction < 7.5 ? 5 : 10));
  Ticks ticks;
  ticks.step = step;
  ticks.first = std::ceil(range.low / step) * step;
  // The 1e-9 keeps a tick that lies on the upper end when the division rounds to just under a
  // whole number.
  ticks.count = static_cast<int>(std::floor((range.high - ticks.first) / step + 1e-9)) + 1;
  // A step of 0.05 gives 1.30, rounded up to 2 decimals; 0.2 gives 0.70, so 1 decimal.
  ticks.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step)));
  return ticks;
}

// The first iterations the y-axis leaves out: a tenth of the trace, at
// most 20, so that the climb from the random start does not flatten the
// plateau. The line runs off the plot there.
std::size_t iterationsLeftOut(const std::vector<double>& trace) {
  // 150 iterations leave out 15, 1000 leave out 20, and fewer than 10 leave out none.
  return std::min<std::size_t>(20, trace.size() / 10);
}

Range valueRange(const std::vector<double>& trace, std::size_t from) {
  // Starts inverted, so the first finite value sets both ends; a range still inverted after the
  // loop means there was none.
  Range range{INFINITY, -INFINITY};
  for (std::size_t i = from; i < trace.size(); ++i) {
    const double value = trace[i];
    if (!std::isfinite(value)) continue;
    range.low = std::min(range.low, value);
    range.high = std::max(range.high, value);
  }
  if (range.low > range.high) return {0, 1};
  // A little room above and below, so the line never runs along the frame.
  const double margin = range.low == range.high
                            ? std::max(1.0, std::fabs(range.low) * 1e-3)
                            : (range.high - range.low) * 0.04;
  // A flat trace at -5000 has a margin of 5 and gives -5005 to -4995, so py never divides by a
  // zero height.
  return {range.low - margin, range.high + margin};
}

std::string number(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A coordinate, to the hundredth of a pixel, quoted as an attribute value.
std::string at(double value) { return "\"" + number(value, 2) + "\""; }

class Plot {
 public:
  Plot(Range x, Range y) : x_(x), y_(y) {}
  // Maps the range's low end to 100 and its high end to 720 - 24 = 696.
  double px(double x) const {
    return kLeft + (x - x_.low) / (x_.high - x_.low) * (kWidth - kLeft - kRight);
  }
  // SVG's y grows downwards, so the low end lands at 440 - 64 = 376 and the high end at 44.
  double py(double y) const {
    return kHeight - kBottom - (y - y_.low) / (y_.high - y_.low) * (kHeight - kTop - kBottom);
  }

 private:
  Range x_;
  Range y_;
};

std::string line(double x1, double y1, double x2, double y2, const char* colour) {
  return "<line x1=" + at(x1) + " y1=" + at(y1) + " x2=" + at(x2) + " y2=" + at(y2) +
         " stroke=\"" + colour + "\"/>\n";
}

std::string text(double x, double y, const char* anchor, const std::string& content,
                 const std::string& extra = "") {
  return "<text x=" + at(x) + " y=" + at(y) + " text-anchor=\"" + anchor + "\"" + extra +
         ">" + content + "</text>\n";
}

std::string axes(const Plot& plot, Range x, Range y) {
  const double plotBottom = kHeight - kBottom;
  const double middleX = (kLeft + kWidth - kRight) / 2;
  const double middleY = (kTop + plotBottom) / 2;
  std::string svg = "<rect x=" + at(kLeft) + " y=" + at(kTop) +
                    " width=" + at(kWidth - kLeft - kRight) +
                    " height=" + at(plotBottom - kTop) +
                    " fill=\"none\" stroke=\"#444\"/>\n";
  const Ticks xTicks = roundTicks(x, 1);  // iterations are whole numbers
  for (int k = 0; k < xTicks.count; ++k) {
    // Computed from the index rather than by repeated adding, so rounding errors do not build up
    // along the axis.
    const double value = xTicks.first + k * xTicks.step;
    svg += line(plot.px(value), plotBottom, plot.px(value), plotBottom + 5, "#444");
    svg += text(plot.px(value), plotBottom + 20, "middle", number(value, xTicks.decimals));
  }
  const Ticks yTicks = roundTicks(y, 0);
  for (int k = 0; k < yTicks.count; ++k) {
    const double value = yTicks.first + k * yTicks.step;
    svg += line(kLeft, plot.py(value), kWidth - kRight, plot.py(value), "#ddd");
    svg += text(kLeft - 8, plot.py(value) + 4, "end", number(value, yTicks.decimals));
  }
  svg += text(middleX, kHeight - 18, "middle", "Burn-in iteration");
  // The rotation is about the label's own anchor point, so it turns in place beside the axis.
  svg += text(22, middleY, "middle", "Log-likelihood",
              " transform=\"rotate(-90 22 " + number(middleY, 2) + ")\"");
  return svg;
}

std::string traceLine(const Plot& plot, const std::vector<double>& trace) {
  std::string points;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    // A skipped value leaves no gap: the polyline joins its finite neighbours directly, each still
    // at its own iteration.
    if (!std::isfinite(trace[i])) continue;
    points += number(plot.px(static_cast<double>(i)), 2) + "," +
              number(plot.py(trace[i]), 2) + " ";
  }
  if (points.empty()) return "";
  points.pop_back();
  return "<clipPath id=\"plot-area\"><rect x=" + at(kLeft) + " y=" + at(kTop) +
         " width=" + at(kWidth - kLeft - kRight) + " height=" + at(kHeight - kBottom - kTop) +
         "/></clipPath>\n<polyline fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1.5\" "
         "clip-path=\"url(#plot-area)\" points=\"" + points + "\"/>\n";
}

std::string loglikSvg(const std::vector<double>& loglikTrace) {
  // The floor of 1 keeps the range from having zero width for a trace of one value. The size
  // becomes a double before 1 is taken off, so an empty trace gives -1 and not a wrapped unsigned
  // number.
  const Range x{0, std::max(1.0, static_cast<double>(loglikTrace.size()) - 1)};
  const std::size_t leftOut = iterationsLeftOut(loglikTrace);
  const Range y = valueRange(loglikTrace, leftOut);
  const Plot plot(x, y);
  const double middleX = (kLeft + kWidth - kRight) / 2;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=" + at(kWidth) +
      " height=" + at(kHeight) + " viewBox=\"0 0 " + number(kWidth, 0) + " " +
      number(kHeight, 0) + "\" font-family=\"sans-serif\" font-size=\"12\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg += text(middleX, 26, "middle", "Word log-likelihood during the burn-in",
              " font-size=\"15\"");
  svg += axes(plot, x, y);
  svg += traceLine(plot, loglikTrace);
  // Iterations count from 0, so leftOut is also the number of the first one the y-axis was fitted
  // to.
  if (leftOut > 0)
    svg += text(kWidth - kRight, kTop - 6, "end",
                "y-axis fitted to iterations " + std::to_string(leftOut) + " on",
                " font-size=\"11\" fill=\"#666\"");
  if (loglikTrace.empty())
    svg += text(middleX, (kTop + kHeight - kBottom) / 2, "middle", "No burn-in iterations");
  return svg + "</svg>\n";
}

}  // namespace

void writeLoglikSvg(const std::string& path, const std::vector<double>& loglikTrace) {
  writeTextFile(path, loglikSvg(loglikTrace));
}

}  // namespace velmora::cli
