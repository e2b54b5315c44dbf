// How the text format's documents become words: maximal runs of letters,
// lowercased. A letter is an ASCII letter or any byte of 0x80 and above, so
// a UTF-8 word stays whole (and keeps its case outside ASCII); everything
// else (digits, punctuation, blanks) separates words. Keeping digits
// (--keep-digits), a word is a maximal run of letters and ASCII digits that
// holds a letter ("utf8", "x86", "3d"); a run of digits alone is no word.
// With a pattern (--token-regex), the words are its matches
// (token_pattern.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

class TokenPattern;

struct WordRule {
  bool keepDigits = false;
  const TokenPattern* pattern = nullptr;  // the words are its matches, if given
};

// Appends the words of text, in text order, to words. With a pattern it
// throws TokenPatternError where PCRE2 gives up on a match.
void appendWords(std::string_view text, std::vector<std::string>& words,
                 const WordRule& rule = {});

}  // namespace velmora::cli
