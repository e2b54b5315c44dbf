// How the text format's documents become words: maximal runs of letters,
// lowercased. A letter is an ASCII letter or any byte of 0x80 and above, so
// a UTF-8 word stays whole (and keeps its case outside ASCII); everything
// else (digits, punctuation, blanks) separates words. Keeping digits
// (--keep-digits), a word is a maximal run of letters and ASCII digits that
// holds a letter ("utf8", "x86", "3d"); a run of digits alone is no word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

enum class WordRule { kLetters, kLettersAndDigits };

// Appends the words of text, in text order, to words.
void appendWords(std::string_view text, std::vector<std::string>& words,
                 WordRule rule = WordRule::kLetters);

}  // namespace velmora::cli
