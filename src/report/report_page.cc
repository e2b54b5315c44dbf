#include "report/report_page.h"

#include "report/report_page_template.h"

namespace velmora::report {
namespace {

// '<' stands only inside JSON strings, where \u003c reads back as '<'.
void appendEscaped(std::string& page, const std::string& json) {
  for (char c : json) {
    if (c == '<')
      page += "\\u003c";
    else
      page += c;
  }
}

}  // namespace

std::string reportPage(const std::string& reportJson) {
  std::size_t size = reportJson.size();
  for (std::size_t i = 0; i < kPagePartCount; ++i) size += kPageParts[i].size();
  std::string page;
  page.reserve(size + size / 64);
  for (std::size_t i = 0; i < kPagePartCount; ++i) {
    if (i == kDataPart) appendEscaped(page, reportJson);
    page += kPageParts[i];
  }
  if (kDataPart == kPagePartCount) appendEscaped(page, reportJson);
  return page;
}

}  // namespace velmora::report
