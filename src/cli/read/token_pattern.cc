#include "cli/read/token_pattern.h"

namespace velmora::cli {
namespace {

std::string errorText(int code) {
  PCRE2_UCHAR text[256];
  pcre2_get_error_message(code, text, sizeof text);
  return reinterpret_cast<const char*>(text);
}

void lowercaseAscii(std::string& word) {
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

}  // namespace

TokenPattern::TokenPattern(const std::string& pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                            PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr));
  if (!code_)
    throw TokenPatternError(errorText(error) + " at offset " + std::to_string(offset) +
                            " of \"" + pattern + "\"");
  matchData_.reset(pcre2_match_data_create_from_pattern(code_.get(), nullptr));
  if (!matchData_) throw TokenPatternError("out of memory for the pattern's matches");
}

void TokenPattern::appendMatches(std::string_view text, std::vector<std::string>& words) const {
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  PCRE2_SIZE start = 0;
  while (start <= text.size()) {
    const int found = pcre2_match(code_.get(), subject, text.size(), start, PCRE2_NO_UTF_CHECK,
                                  matchData_.get(), nullptr);
    if (found == PCRE2_ERROR_NOMATCH) return;
    if (found < 0) throw TokenPatternError("--token-regex: " + errorText(found));
    const PCRE2_SIZE* span = pcre2_get_ovector_pointer(matchData_.get());
    if (span[1] > span[0]) {
      std::string word(text.substr(span[0], span[1] - span[0]));
      lowercaseAscii(word);
      words.push_back(std::move(word));
      start = span[1];
      continue;
    }
    // An empty match: go on after the character it stands before.
    if (span[1] >= text.size()) return;
    start = span[1] + 1;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      ++start;
  }
}

}  // namespace velmora::cli
