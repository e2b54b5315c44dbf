#!/usr/bin/env python3
"""Builds the demo corpus examples/kjv/ from Debian's bible-kjv package.

Every chapter of the King James Bible becomes one document, labelled with
the kind of book it belongs to (law, history, wisdom, prophets, gospels,
epistles). The text is split into words as `velmora fit --format text`
splits it (runs of letters, ASCII lowercased); English and Early Modern
English function words are dropped, and so are words found in fewer than
MIN_CHAPTERS chapters. The result is written in the UCI bag-of-words
format: docword.txt ("doc word count" lines, words in alphabetical order),
vocab.txt and labels.txt ("Book chapter<TAB>label").

Run it from anywhere: `python3 examples/prepare_kjv.py` (it needs the
`bible` program, `apt-get install bible-kjv`). The output is the same on
every run, so the committed files can be checked with `git diff`.
"""

import collections
import os
import re
import subprocess
import sys

MIN_CHAPTERS = 10

# (abbreviation in the `bible` output, book name, label), in canonical order.
BOOKS = [
    ("Ge", "Genesis", "law"), ("Exo", "Exodus", "law"),
    ("Lev", "Leviticus", "law"), ("Num", "Numbers", "law"),
    ("Deu", "Deuteronomy", "law"),
    ("Josh", "Joshua", "history"), ("Jdgs", "Judges", "history"),
    ("Ruth", "Ruth", "history"), ("1Sm", "1 Samuel", "history"),
    ("2Sm", "2 Samuel", "history"), ("1Ki", "1 Kings", "history"),
    ("2Ki", "2 Kings", "history"), ("1Chr", "1 Chronicles", "history"),
    ("2Chr", "2 Chronicles", "history"), ("Ezra", "Ezra", "history"),
    ("Neh", "Nehemiah", "history"), ("Est", "Esther", "history"),
    ("Job", "Job", "wisdom"), ("Psa", "Psalms", "wisdom"),
    ("Prv", "Proverbs", "wisdom"), ("Eccl", "Ecclesiastes", "wisdom"),
    ("SSol", "Song of Solomon", "wisdom"),
    ("Isa", "Isaiah", "prophets"), ("Jer", "Jeremiah", "prophets"),
    ("Lam", "Lamentations", "prophets"), ("Eze", "Ezekiel", "prophets"),
    ("Dan", "Daniel", "prophets"), ("Hos", "Hosea", "prophets"),
    ("Joel", "Joel", "prophets"), ("Amos", "Amos", "prophets"),
    ("Obad", "Obadiah", "prophets"), ("Jonah", "Jonah", "prophets"),
    ("Mic", "Micah", "prophets"), ("Nahum", "Nahum", "prophets"),
    ("Hab", "Habakkuk", "prophets"), ("Zep", "Zephaniah", "prophets"),
    ("Hag", "Haggai", "prophets"), ("Zec", "Zechariah", "prophets"),
    ("Mal", "Malachi", "prophets"),
    ("Mat", "Matthew", "gospels"), ("Mark", "Mark", "gospels"),
    ("Luke", "Luke", "gospels"), ("John", "John", "gospels"),
    ("Acts", "Acts", "gospels"),
    ("Rom", "Romans", "epistles"), ("1Cor", "1 Corinthians", "epistles"),
    ("2Cor", "2 Corinthians", "epistles"), ("Gal", "Galatians", "epistles"),
    ("Eph", "Ephesians", "epistles"), ("Phi", "Philippians", "epistles"),
    ("Col", "Colossians", "epistles"), ("1Th", "1 Thessalonians", "epistles"),
    ("2Th", "2 Thessalonians", "epistles"), ("1Tim", "1 Timothy", "epistles"),
    ("2Tim", "2 Timothy", "epistles"), ("Titus", "Titus", "epistles"),
    ("Phmn", "Philemon", "epistles"), ("Heb", "Hebrews", "epistles"),
    ("Jas", "James", "epistles"), ("1Pet", "1 Peter", "epistles"),
    ("2Pet", "2 Peter", "epistles"), ("1Jn", "1 John", "epistles"),
    ("2Jn", "2 John", "epistles"), ("3Jn", "3 John", "epistles"),
    ("Jude", "Jude", "epistles"), ("Rev", "Revelation", "prophets"),
]

# The tool's built-in English stopwords, then the function words and the
# most common verbs of the 1611 English.
STOPWORDS = set("""
a about above after again against all am an and any are as at b be because
been before being below between both but by c can could d did do does doing
down during e each f few for from further g h had has have having he her here
hers herself him himself his how i if in into is it its itself j just k l ll
m may me might more most must my myself n no nor not now o of off on once only
or other ought our ours ourselves out over own p q r re s same shall she
should so some such t than that the their theirs them themselves then there
these they this those through to too u under until up upon v ve very w was we
were what when where which while who whom whose why will with would x y you
your yours yourself yourselves z
thee thou thy thine ye hath hast doth dost art shalt wilt wast wert didst
canst couldest mayest shouldest unto saith said saying spake also even yea
lo thereof therefore wherefore whereby therein thereby hither thither
whither hence thence neither every one things thing us let thus among
according came come cometh went made make did done put set took take
brought bring go goeth say says many much like another way mine away
forth none together yet
""".split())

VERSE = re.compile(r"^(\d?[A-Za-z]+)(\d+):(\d+) (.*)$")
WORD = re.compile(rb"[A-Za-z\x80-\xff]+")


def read_chapters():
    """(book abbreviation, chapter) -> its words, in canonical order."""
    text = subprocess.run(["bible", "-f", "Gen1:1-Rev22:21"], check=True,
                          stdin=subprocess.DEVNULL, capture_output=True).stdout
    chapters = collections.OrderedDict()
    for line in text.decode("ascii").splitlines():
        match = VERSE.match(line)
        if not match:
            sys.exit("unexpected line in the bible output: " + line)
        book, chapter, _, verse = match.groups()
        words = [w.decode().lower() for w in WORD.findall(verse.encode())]
        chapters.setdefault((book, int(chapter)), []).extend(words)
    return chapters


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kjv")
    chapters = read_chapters()
    books = {abbreviation: (name, label) for abbreviation, name, label in BOOKS}
    documents = []
    for (book, chapter), words in chapters.items():
        name, label = books[book]
        counts = collections.Counter(w for w in words if w not in STOPWORDS)
        documents.append((f"{name} {chapter}", label, counts))

    spread = collections.Counter()
    for _, _, counts in documents:
        spread.update(counts.keys())
    vocabulary = sorted(w for w, chapters_with in spread.items()
                        if chapters_with >= MIN_CHAPTERS)
    number = {word: w + 1 for w, word in enumerate(vocabulary)}

    entries = []
    for d, (_, _, counts) in enumerate(documents):
        for word in sorted(counts, key=lambda x: number.get(x, 0)):
            if word in number:
                entries.append(f"{d + 1} {number[word]} {counts[word]}\n")

    os.makedirs(here, exist_ok=True)
    with open(os.path.join(here, "docword.txt"), "w") as out:
        out.write(f"{len(documents)}\n{len(vocabulary)}\n{len(entries)}\n")
        out.writelines(entries)
    with open(os.path.join(here, "vocab.txt"), "w") as out:
        out.writelines(word + "\n" for word in vocabulary)
    with open(os.path.join(here, "labels.txt"), "w") as out:
        out.writelines(f"{name}\t{label}\n" for name, label, _ in documents)
    tokens = sum(int(e.split()[2]) for e in entries)
    print(f"{len(documents)} chapters, {len(vocabulary)} words, {tokens} tokens")


if __name__ == "__main__":
    main()
