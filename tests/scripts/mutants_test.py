"""The mutation runner's own parts: the faults each rule makes, the list of
equivalent mutants, the lines a branch changed, and the results a run resumes
from."""
import contextlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import mutants as M  # noqa: E402

SOURCE = """\
// a comment with a < b and F(a, b);
int F(int a, int b) {
  const char* s = "a < b";
  if (a < b) return 1;
  G(a, b);
  return a == b ? 0 : 2;
}
void H(int& x) {
  x = 1;
}
"""


@contextlib.contextmanager
def source_file(text):
    """A C++ file of text in a folder of its own, for as long as it is used."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "a.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        yield path


def mutants_of(text, rules=None):
    with source_file(text) as path:
        return [(m.line, m.rule, m.mutated) for m in M.file_mutants(path, 0, set(rules or M.RULES))]


class Rules(unittest.TestCase):

    def test_eachRule_makesItsFault(self):
        made = mutants_of(SOURCE)
        for expected in [
            (4, "negate-condition", "if (!(a < b)) return 1;"),
            (4, "cmp-flip", "if (a >= b) return 1;"),
            (4, "cmp-boundary", "if (a <= b) return 1;"),
            (4, "constant", "if (a < b) return 2;"),
            (4, "constant", "if (a < b) return 0;"),
            (5, "remove-statement", "(removed)"),
            (5, "swap-args", "G(b, a);"),
            (6, "cmp-flip", "return a != b ? 0 : 2;"),
        ]:
            self.assertIn(expected, made)
        self.assertTrue(any(rule == "early-return" and line == 8 for line, rule, _ in made), made)

    def test_commentsAndStrings_areLeftAlone(self):
        lines = {line for line, _, _ in mutants_of(SOURCE)}
        self.assertNotIn(1, lines)
        self.assertNotIn(3, lines)

    def test_rulesGiven_onlyThoseAreMade(self):
        self.assertEqual({rule for _, rule, _ in mutants_of(SOURCE, ["swap-args"])}, {"swap-args"})

    def test_lines_onlyTheirsAreMade_aBackwardRangeIsRefused(self):
        with source_file(SOURCE) as path:
            made = M.file_mutants(path, 0, set(M.RULES), M.line_range("5-6"))
        self.assertEqual({m.line for m in made}, {5, 6})
        with self.assertRaises(SystemExit):
            M.line_range("6-5")

    def test_cap_oneOfEachRuleBeforeASecond(self):
        with source_file(SOURCE) as path:
            made = M.file_mutants(path, 2, set(M.RULES))
        line4 = [m.rule for m in made if m.line == 4]
        self.assertEqual(line4, ["negate-condition", "cmp-flip"])


class Equivalents(unittest.TestCase):

    def read(self, text):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "equivalent.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            return M.read_equivalents(path)

    def test_entry_readWithItsContinuedReason(self):
        entries = self.read("# header\n\nfile: a.cpp\nrule: constant\nfrom: x = 1;\nto:   x = 2;\n"
                            "why: one reason\n  continued\n")
        self.assertEqual(entries, {("a.cpp", "constant", "x = 1;", "x = 2;"): "one reason continued"})

    def test_entryWithoutAReason_isRefusedWithItsLine(self):
        for text in ["file: a.cpp\nrule: constant\nfrom: x = 1;\nto:   x = 2;\n",
                     "file: a.cpp\nrule: constant\nfrom: x = 1;\nto:   x = 2;\nwhy:\n"]:
            with self.assertRaises(SystemExit) as raised:
                self.read(text)
            self.assertIn("lacks why", str(raised.exception))

    def test_projectsList_eachEntryHasAReasonAndMatchesAMutant(self):
        entries = M.read_equivalents(os.path.join(ROOT, "scripts", "mutants-equivalent.txt"))
        self.assertTrue(all(why for why in entries.values()))
        files = M.expand_paths([os.path.join(ROOT, top) for top in ("src", "platform-standin", "tools")])
        self.assertEqual(M.stale_equivalents(entries, files), [])


class Branch(unittest.TestCase):

    def test_changedLines_ofABranchAgainstItsBase(self):
        with tempfile.TemporaryDirectory() as repo:
            def git(*args):
                subprocess.run(["git", "-C", repo, "-c", "user.name=t", "-c", "user.email=t@t", *args], check=True,
                               capture_output=True)
            os.makedirs(os.path.join(repo, "src"))
            with open(os.path.join(repo, "src", "a.cpp"), "w", encoding="utf-8") as f:
                f.write("int a = 1;\nint b = 2;\nint c = 3;\n")
            git("init", "-q", "-b", "main")
            git("add", ".")
            git("commit", "-qm", "base")
            git("checkout", "-qb", "change")
            with open(os.path.join(repo, "src", "a.cpp"), "w", encoding="utf-8") as f:
                f.write("int a = 1;\nint b = 5;\nint c = 3;\n")
            with open(os.path.join(repo, "src", "new.cpp"), "w", encoding="utf-8") as f:
                f.write("int d = 4;\n")
            with open(os.path.join(repo, "notes.cpp"), "w", encoding="utf-8") as f:
                f.write("int e = 5;\n")  # outside the folders a branch's mutants come from
            saved, M.REPO = M.REPO, repo
            try:
                files, lines = M.branch_files("main", True)
            finally:
                M.REPO = saved
        self.assertEqual(files, ["src/a.cpp", "src/new.cpp"])
        self.assertEqual(lines, {"src/a.cpp": {2}, "src/new.cpp": None})


class Resume(unittest.TestCase):

    def test_recordedMutants_areNotRunAgain_survivorsWhenAsked(self):
        with source_file(SOURCE) as path:
            made = M.file_mutants(path, 0, set(M.RULES))
            results = os.path.join(os.path.dirname(path), "results.jsonl")
            with open(results, "w", encoding="utf-8") as f:
                for m, status in zip(made[:2], ["killed", "survived"]):
                    f.write(json.dumps({**m.__dict__, "status": status}) + "\n")
            done, todo = M.previous_results(results, made, False)
            self.assertEqual([r["status"] for _, r in done], ["killed", "survived"])
            self.assertEqual(len(todo), len(made) - 2)
            done, todo = M.previous_results(results, made, True)
            self.assertEqual([r["status"] for _, r in done], ["killed"])
            self.assertEqual(len(todo), len(made) - 1)
            # The last result of a mutant is the one that counts.
            with open(results, "a", encoding="utf-8") as f:
                f.write(json.dumps({**made[0].__dict__, "status": "survived"}) + "\n")
            done, todo = M.previous_results(results, made, True)
            self.assertEqual(done, [])
            self.assertEqual(len(todo), len(made))

    def test_repeatedLine_eachCopyTakesItsOwnRecordFirst(self):
        text = "bool A() {\n  return true;\n}\nbool B() {\n  return true;\n}\n"
        with source_file(text) as path:
            made = M.file_mutants(path, 0, {"constant"})
            self.assertEqual([m.line for m in made], [2, 5])
            results = os.path.join(os.path.dirname(path), "results.jsonl")
            with open(results, "w", encoding="utf-8") as f:
                f.write(json.dumps({**made[1].__dict__, "status": "killed"}) + "\n")
            done, todo = M.previous_results(results, made, False)
            self.assertEqual([(m.line, r["line"]) for m, r in done], [(5, 5)])
            self.assertEqual([m.line for m in todo], [2])


if __name__ == "__main__":
    unittest.main()
