// Classical (Torgerson) multidimensional scaling to the plane, as the
// inter-topic map lays out its topics.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velmora::report {

// Points whose Euclidean distances best match the given ones: with D2 the
// squared distances, B = -1/2 J D2 J (J the centring matrix); the
// coordinates are B's two leading eigenvectors, each scaled by the square
// root of its eigenvalue (0 where that is not positive,
// or positive by rounding alone). distances is
// n-by-n, symmetric, row-major. Each axis's sign is fixed so that its
// largest coordinate in magnitude (the first such) is positive, so the
// layout does not flip from one build to the next.
std::vector<std::array<double, 2>> classicalScaling(const std::vector<double>& distances,
                                                    std::size_t n);

}  // namespace velmora::report
