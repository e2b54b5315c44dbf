// The report as one self-contained HTML file: the page's template, with
// Vega and the page's script inlined at build time, around the report's
// JSON document. It opens offline and makes no network request.
#pragma once

#include <string>

namespace velmora::report {

// The page holding reportJson (the text reportJson() returns) in its
// <script type="application/json"> element; every '<' in it is written as
// \u003c, so that no text in it can end the element.
std::string reportPage(const std::string& reportJson);

}  // namespace velmora::report
