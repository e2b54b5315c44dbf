// loglik.svg: a plot of the burn-in log-likelihood trace, iterations
// across and log-likelihood up, with labelled axes and round tick values;
// plain SVG written by hand. Values that are not finite are left out of
// the line. The y-axis is fitted to the trace after its first tenth (at
// most its first 20 iterations), whose climb from the random start would
// flatten the rest; the line runs off the plot there, clipped.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

void writeLoglikSvg(const std::string& path, const std::vector<double>& loglikTrace);

}  // namespace velmora::cli
