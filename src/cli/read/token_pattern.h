// --token-regex: the words of a text are the successive matches of a
// regular expression (PCRE2, in UTF mode with Unicode properties, so that
// \p{L} is any letter and \w any letter, digit or underscore), as MALLET's
// --token-regex gives them; an empty match is no word. ASCII letters are
// lowercased afterwards, as the built-in rule does.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// A pattern that does not compile, or a match that PCRE2 gives up on; the
// message says what and where in the pattern.
class TokenPatternError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TokenPattern {
 public:
  // Throws TokenPatternError for a pattern that does not compile.
  explicit TokenPattern(const std::string& pattern);

  // Appends the matches in text, in text order; text is well-formed UTF-8.
  void appendMatches(std::string_view text, std::vector<std::string>& words) const;

 private:
  struct CodeFree {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
  };
  struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
  };
  std::unique_ptr<pcre2_code, CodeFree> code_;
  std::unique_ptr<pcre2_match_data, MatchDataFree> matchData_;
};

}  // namespace velmora::cli
