// The report page's template, written at build time by report/embed_page.py
// from report/page/report.html with Vega and the page's script inlined.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::report {

// The page in order; the report's JSON goes before kPageParts[kDataPart].
extern const std::string_view kPageParts[];
extern const std::size_t kPagePartCount;
extern const std::size_t kDataPart;

}  // namespace velmora::report
