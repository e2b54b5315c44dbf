"""The report's JSON document against its format: report/schema.json, the
checkable form of report/SCHEMA.md, validates the document of a real
`velmora fit` and report_fixture's, and names the same keys as SCHEMA.md's
tables, so that the writer, the page and the description cannot drift
apart unnoticed.

CTest passes report_fixture's path in REPORT_FIXTURE and the tool's in
VELMORA_BIN (tests/report/CMakeLists.txt). Needs python3-jsonschema.
"""

import json
import os
import re
import shutil
import sys
import tempfile
import unittest

try:
    import jsonschema
except ImportError as error:
    raise SystemExit("the report's schema test needs python3-jsonschema "
                     "(Debian: apt-get install python3-jsonschema): " + str(error))

from report_documents import fit_report, write_corpus, write_report

REPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "report")


def read_schema():
    with open(os.path.join(REPORT, "schema.json"), encoding="utf-8") as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    return schema


def described_keys():
    """{section heading: the keys its table lists} from SCHEMA.md."""
    with open(os.path.join(REPORT, "SCHEMA.md"), encoding="utf-8") as file:
        text = file.read()
    sections = {}
    for section in re.split(r"^## ", text, flags=re.M)[1:]:
        heading, _, body = section.partition("\n")
        keys = []
        for row in re.findall(r"^\| (.+?) \|", body, flags=re.M):
            if row in ("key", "---") or set(row) <= {"-", "|"}:
                continue
            keys += re.findall(r"`([^`]+)`", row)
        if keys:
            sections[heading.strip()] = keys
    return sections


class SchemaTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.schema = read_schema()
        cls.validator = jsonschema.Draft202012Validator(cls.schema)
        cls.work = tempfile.mkdtemp(prefix="velmora-report-schema-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def assertValid(self, document):
        errors = ["%s: %s" % ("/".join(str(p) for p in error.absolute_path), error.message)
                  for error in self.validator.iter_errors(document)]
        self.assertEqual(errors[:5], [])

    def test_a_fits_report_is_valid_and_holds_the_fits_coherence(self):
        corpus = os.path.join(self.work, "corpus.txt")
        write_corpus(corpus)
        page, document = fit_report(self.work, "fit", corpus, "--keep-stopwords",
                                    "--shared-topics", "3", "--class-topics", "2",
                                    "--burnin", "30", "--samples", "2", "--seed", "1")
        self.assertValid(document)
        with open(os.path.join(os.path.dirname(page), "summary.json"), encoding="utf-8") as file:
            summary = json.load(file)
        for t, topic in enumerate(document["topics"]):
            for measure in ("umass", "npmi"):
                score = summary["coherence"][measure][t]
                self.assertAlmostEqual(topic["coherence"][measure], score,
                                       delta=abs(score) * 1e-3, msg=(t, measure))

    def test_the_fixtures_reports_are_valid(self):
        cases = [("with coherence", []),
                 ("without", ["--no-coherence", "--topics", "1", "--words", "3",
                              "--documents", "1", "--samples", "1", "--burnin", "0"])]
        for name, arguments in cases:
            with self.subTest(name):
                _, document = write_report(self.work, name.replace(" ", "_"), *arguments)
                self.assertValid(document)

    def test_a_document_that_drifts_is_refused(self):
        _, document = write_report(self.work, "drift")
        cases = [
            ("coherence as one number", lambda d: d["topics"][0].update(coherence=-1.5)),
            ("a key left out", lambda d: d["topics"][1].pop("share")),
            ("a key not described", lambda d: d["words"].update(stem=[])),
            ("another version", lambda d: d.update(version=2)),
        ]
        for name, change in cases:
            with self.subTest(name):
                drifted = json.loads(json.dumps(document))
                change(drifted)
                self.assertFalse(self.validator.is_valid(drifted))

    def test_schema_and_description_name_the_same_keys(self):
        sections = described_keys()
        defs = self.schema["$defs"]
        properties = self.schema["properties"]
        objects = {
            "Top level": self.schema,
            "`classes[c]`": defs["class"],
            "`topics[t]`": defs["topic"],
            "`words`: one entry per word referred to, in vocabulary order": properties["words"],
            "`traces`": properties["traces"],
            "`documents`": properties["documents"],
        }
        for heading, schema in objects.items():
            with self.subTest(heading):
                self.assertIn(heading, sections)
                self.assertEqual(list(schema["properties"]), sections[heading])
                self.assertEqual(schema["required"], sections[heading])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
