#!/usr/bin/env python3
"""Mutation runner: plants one fault at a time in C++ sources and runs the Linux
suite against each, to show which faults the tests do not catch.

Faults are made by rule, each on one line (or one statement) of a source:
  negate-condition  if (c) / while (c) becomes if (!(c)); a leading ! is dropped
  cmp-flip          == and != swapped; < becomes >=, > becomes <=, and back
  cmp-boundary      < and <= swapped; > and >= swapped
  constant          an integer literal one more or one less; true and false swapped
  remove-statement  an expression statement (a call, an assignment, ++/--) removed
  swap-args         two neighbouring arguments of a call swapped
  early-return      a function returning void, bool or HRESULT returns at once
                    (return; / return true|false; / return S_OK|E_FAIL;)

Blank, comment and preprocessor lines, the text of string and character
literals, case labels and static_assert lines are left alone; at most
--max-per-line faults are made on one line, of different rules first.

Each worker has its own copy of the sources and its own linux-gcc build
(benchmarks off, warnings not errors, executables not relinked for a changed
shared library) under --work-dir, kept between runs, so that mutants never
collide and builds stay incremental; a mutant that does not build is not
counted. The cheapest mutants go first: those of a header, which rebuild every
file including it, last. A mutant whose object code (without debug sections)
is identical to the unmutated build's is reported as no-effect (code not
compiled on Linux, or made equivalent by the compiler) and not tested.
Otherwise the Linux suite of the worker's build runs, --test-jobs at a time,
stopping at the first failure: first the tests that killed most mutants of the
same file, then those whose executable the mutant relinked, then the fastest.
A test that runs past its time limit (--timeout-factor times its unmutated
time plus --timeout-slack seconds) kills the mutant, reported as a timeout.

Equivalent mutants (no test can tell them from the original) are listed in
--equivalent (default scripts/mutants-equivalent.txt) and skipped. An entry:

  file: src/units/ZAVFmtUnitsKernels.cpp
  rule: cmp-boundary
  from: if (count < 4) return;
  to:   if (count <= 4) return;
  why:  with four values the vector loop does no iteration either

The key is the file, the rule and the stripped text of the line before and
after: it survives edits elsewhere in the file. Every entry needs a why.
--list prints the mutants without running them, with the keys of the
equivalent-file format.

--results keeps every result, one JSON object a line; with --resume a run
goes on where an interrupted one stopped, and with --retry-survivors as well
it runs the survivors again, after new tests.

Examples:
  scripts/mutants.py src/units/ZAVFmtUnitsKernels.cpp
  scripts/mutants.py --branch                 # the files this branch changed against main
  scripts/mutants.py --branch --changed-lines # only the lines it changed
  scripts/mutants.py --workers 6 --jobs 1 src platform-standin tools

Exit status: 0 when no mutant survived, 1 when some did, 2 on a usage or
set-up error (e.g. the unmutated suite fails).
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
BRANCH_FOLDERS = ("src/", "platform-standin/", "tools/", "examples/")
RULES = ("negate-condition", "cmp-flip", "cmp-boundary", "remove-statement", "early-return", "constant", "swap-args")
KEYWORDS = {
    "if", "for", "while", "switch", "catch", "return", "sizeof", "alignof", "decltype", "static_assert", "throw",
    "else", "do", "case", "default", "new", "delete", "operator", "noexcept", "alignas", "typeid", "static_cast",
    "reinterpret_cast", "const_cast", "dynamic_cast", "template", "typename", "using", "namespace", "class",
    "struct", "enum", "union", "goto", "break", "continue",
}
MASK = "\x01"
KILLS, KILLS_LOCK = {}, threading.Lock()  # per file: how many of its mutants each test killed


# ---------------------------------------------------------------------------
# Reading a source: comments, literals and preprocessor lines masked out.


def mask_source(text):
    """Returns the lines of text with comments blanked and the insides of string
    and character literals replaced by MASK, positions unchanged; and the set of
    line indexes that are preprocessor lines (with their continuations)."""
    out = []
    i, n = 0, len(text)
    state = None  # None, "line", "block", '"', "'", or ("raw", delimiter)
    while i < n:
        c = text[i]
        if state is None:
            if text.startswith("//", i):
                state = "line"
                out.append("  ")
                i += 2
                continue
            if text.startswith("/*", i):
                state = "block"
                out.append("  ")
                i += 2
                continue
            m = re.match(r'(?:u8|u|U|L)?R"([^()\\ ]{0,16})\(', text[i:i + 40])
            if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
                state = ("raw", ")" + m.group(1) + '"')
                out.append(text[i:i + m.end()])
                i += m.end()
                continue
            if c in "\"'":
                # A digit separator (1'000) is not a character literal.
                if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                    out.append(c)
                    i += 1
                    continue
                state = c
            out.append(c)
            i += 1
        elif state == "line":
            if c == "\n":
                state = None
                out.append(c)
            else:
                out.append(" ")
            i += 1
        elif state == "block":
            if text.startswith("*/", i):
                state = None
                out.append("  ")
                i += 2
            else:
                out.append(c if c == "\n" else " ")
                i += 1
        elif isinstance(state, tuple):
            end = state[1]
            if text.startswith(end, i):
                out.append(end)
                i += len(end)
                state = None
            else:
                out.append(c if c == "\n" else MASK)
                i += 1
        else:  # inside "..." or '...'
            if c == "\\" and i + 1 < n:
                out.append(MASK + MASK)
                i += 2
            elif c == state:
                out.append(c)
                state = None
                i += 1
            else:
                out.append(c if c == "\n" else MASK)
                i += 1
    masked = "".join(out).split("\n")
    preprocessor = set()
    continuing = False
    for index, line in enumerate(masked):
        if continuing or line.lstrip().startswith("#"):
            preprocessor.add(index)
            continuing = line.rstrip().endswith("\\")
        else:
            continuing = False
    return masked, preprocessor


def matching_paren(code, start):
    """Index of the parenthesis closing the one at start, or -1."""
    depth = 0
    for i in range(start, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_top_level(code, start, end):
    """Spans (begin, end) of the comma-separated parts of code[start:end]."""
    parts, depth, begin = [], 0, start
    for i in range(start, end):
        if code[i] in "([{":
            depth += 1
        elif code[i] in ")]}":
            depth -= 1
        elif code[i] == "," and depth == 0:
            parts.append((begin, i))
            begin = i + 1
    parts.append((begin, end))
    return parts


# ---------------------------------------------------------------------------
# Making mutants.


@dataclass
class Mutant:
    path: str  # relative to the repository
    line: int  # 1-based, of the first line changed
    rule: str
    original: str  # stripped text of the lines changed, joined by one space
    mutated: str
    first: int = 0  # 0-based index of the first line replaced
    count: int = 1  # lines replaced
    replacement: list = field(default_factory=list)

    def key(self):
        return (self.path, self.rule, self.original, self.mutated)


def replace_span(line, begin, end, text):
    return line[:begin] + text + line[end:]


def comparison_mutants(line, code):
    flips = {"==": "!=", "!=": "==", "<": ">=", ">": "<=", "<=": ">", ">=": "<"}
    bounds = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}
    for m in re.finditer(r"(?<=\s)(==|!=|<=|>=|<|>)(?=\s)", code):
        op = m.group(1)
        yield "cmp-flip", replace_span(line, m.start(), m.end(), flips[op])
        if op in bounds:
            yield "cmp-boundary", replace_span(line, m.start(), m.end(), bounds[op])


def condition_mutants(line, code):
    for m in re.finditer(r"\b(if|while)\s*\(", code):
        open_at = m.end() - 1
        close_at = matching_paren(code, open_at)
        if close_at < 0:
            continue
        inner = line[open_at + 1:close_at]
        inner_code = code[open_at + 1:close_at]
        if re.match(r"^!\s*[\w.:>\-]+(\(\))?$", inner_code.strip()) and "->" not in inner_code.replace("->", "", 1):
            negated = inner.strip()[1:].lstrip()
        elif re.match(r"^!\s*\(", inner_code.strip()) and matching_paren(inner_code, inner_code.index("(")) == len(
                inner_code.rstrip()) - 1:
            negated = inner.strip()[1:].strip()[1:-1]
        else:
            negated = "!(" + inner + ")"
        yield "negate-condition", line[:open_at + 1] + negated + line[close_at:]


def constant_mutants(line, code):
    if re.match(r"^\s*case\b", code) or "static_assert" in code or re.search(r"\[\s*\d+\s*\]\s*[;={]", code):
        return
    for m in re.finditer(r"(?<![\w.'])(0[xX][0-9a-fA-F]+|\d+)([uUlL]*)(?![\w.'])", code):
        digits, suffix = m.group(1), m.group(2)
        value = int(digits, 16) if digits.lower().startswith("0x") else int(digits)
        if digits.startswith("0") and len(digits) > 1 and not digits.lower().startswith("0x"):
            continue  # octal: left alone
        changes = [value + 1] + ([value - 1] if value > 0 else [])
        for changed in changes:
            text = hex(changed) if digits.lower().startswith("0x") else str(changed)
            yield "constant", replace_span(line, m.start(), m.end(), text + suffix)
    for m in re.finditer(r"\b(true|false)\b", code):
        yield "constant", replace_span(line, m.start(), m.end(), "false" if m.group(1) == "true" else "true")


def swap_mutants(line, code):
    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*\(", code):
        if m.group(1) in KEYWORDS or re.match(r"^[A-Z][A-Z0-9]*_[A-Z0-9_]+$", m.group(1)):
            continue  # a keyword, or a macro
        open_at = m.end() - 1
        close_at = matching_paren(code, open_at)
        if close_at < 0:
            continue
        parts = split_top_level(code, open_at + 1, close_at)
        if len(parts) < 2 or "<" in code[open_at:close_at].replace(" < ", "").replace(" <= ", ""):
            continue
        texts = [line[b:e].strip() for b, e in parts]
        if any(not t or re.match(r"^(const\s+)?[\w:]+[\s&*]+[&*]?\w+$", t) or "=" in t and "==" not in t
               for t in texts):
            continue  # a parameter list, not a call
        for k in range(len(parts) - 1):
            if texts[k] != texts[k + 1]:
                (b0, e0), (b1, e1) = parts[k], parts[k + 1]
                swapped = line[:b0] + line[b0:e0].replace(texts[k], texts[k + 1], 1) + "," + line[b1:e1].replace(
                    texts[k + 1], texts[k], 1) + line[e1:]
                yield "swap-args", swapped
                break


STATEMENT_START = re.compile(r"^\s*(\+\+|--|\*|delete\s)?\(?\*?[A-Za-z_][\w.:\[\]>\-]*\)?(\[[^\]]*\])?\s*"
                             r"(\(|=[^=]|\+=|-=|\*=|/=|\|=|&=|\^=|<<=|>>=|\+\+|--|;)")


def statement_end(masked, first, preprocessor):
    """Index of the line ending the statement that starts on line first, or -1."""
    depth = 0
    for k in range(first, min(first + 4, len(masked))):
        if k in preprocessor:
            return -1
        code = masked[k]
        for c in code:
            depth += c in "([{"
            depth -= c in ")]}"
        stripped = code.rstrip()
        if depth == 0 and stripped.endswith(";"):
            return k
        if depth < 0 or stripped.endswith("{") and depth == 0:
            return -1
    return -1


def previous_code(masked, index, preprocessor):
    for k in range(index - 1, -1, -1):
        if k not in preprocessor and masked[k].strip():
            return masked[k].rstrip()
    return ""


def removal_mutant(masked, lines, index, preprocessor):
    code = masked[index]
    if not code.startswith("  ") or not STATEMENT_START.match(code):
        return None
    head = re.match(r"^\s*\W*([A-Za-z_]\w*)", code).group(1)
    if head in KEYWORDS or head.isupper() and len(head) > 1 and "_" in head:
        return None  # a keyword, or a macro (ZAV_...)
    before = previous_code(masked, index, preprocessor)
    if before and before[-1] not in ";{}:":
        return None  # continues an expression, or the body of a braceless if
    if before.endswith("::") or re.match(r"^\s*(public|private|protected)\s*:$", before) and "(" not in code:
        return None
    last = statement_end(masked, index, preprocessor)
    if last < 0:
        return None
    original = " ".join(lines[k].strip() for k in range(index, last + 1))
    indent = re.match(r"^\s*", lines[index]).group(0)
    return Mutant("", index + 1, "remove-statement", original, "(removed)", index, last - index + 1,
                  [indent + ";"] + [""] * (last - index))


FUNCTION_HEAD = re.compile(r"^\s*(?:(?:static|inline|virtual|constexpr|friend|ZAV\w+|\[\[nodiscard\]\])\s+)*"
                           r"(void|bool|HRESULT)\s+[&*]?\s*[\w:~]+\s*\(")


def early_return_mutants(masked, lines, index, preprocessor):
    code = masked[index].rstrip()
    if not code.endswith("{") or ")" not in code:
        return
    head = code
    k = index
    while not FUNCTION_HEAD.match(head) and k > 0 and index - k < 4:
        before = masked[k - 1].rstrip()
        if not before or before[-1] in ";{}" or (k - 1) in preprocessor:
            break
        k -= 1
        head = before + " " + head
    m = FUNCTION_HEAD.match(head)
    if not m or "=" in head.split("(")[0] or re.search(r"\b(if|for|while|switch|catch|return)\b", head.split("(")[0]):
        return
    returns = {"void": ["return;"], "bool": ["return false;", "return true;"], "HRESULT": ["return S_OK;",
                                                                                          "return E_FAIL;"]}
    line = lines[index].rstrip()
    for statement in returns[m.group(1)]:
        yield "early-return", line + " " + statement


def line_mutants(masked, lines, index, preprocessor):
    """Every candidate mutant of line index, as (rule, Mutant) in rule order."""
    line, code = lines[index], masked[index]
    found = []

    def add(rule, text):
        if text != line:
            found.append(Mutant("", index + 1, rule, line.strip(), text.strip(), index, 1, [text]))

    for rule, text in condition_mutants(line, code):
        add(rule, text)
    for rule, text in comparison_mutants(line, code):
        add(rule, text)
    removal = removal_mutant(masked, lines, index, preprocessor)
    if removal:
        found.append(removal)
    for rule, text in early_return_mutants(masked, lines, index, preprocessor):
        add(rule, text)
    for rule, text in constant_mutants(line, code):
        add(rule, text)
    for rule, text in swap_mutants(line, code):
        add(rule, text)
    return found


def pick(candidates, cap, rules):
    """Up to cap candidates, one of each rule (in rule order) before a second."""
    candidates = [c for c in candidates if c.rule in rules]
    chosen, seen = [], set()
    rounds = {}
    for c in candidates:
        c_round = rounds.get(c.rule, 0)
        rounds[c.rule] = c_round + 1
        c.round = c_round
    for c in sorted(candidates, key=lambda c: (c.round, RULES.index(c.rule))):
        if c.key() in seen:
            continue
        seen.add(c.key())
        chosen.append(c)
        if cap and len(chosen) >= cap:
            break
    return sorted(chosen, key=lambda c: RULES.index(c.rule))


def file_mutants(path, cap, rules, only_lines=None):
    with open(os.path.join(REPO, path), encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    masked, preprocessor = mask_source(text)
    mutants = []
    for index in range(len(lines)):
        if index in preprocessor or not masked[index].strip():
            continue
        if only_lines is not None and index + 1 not in only_lines:
            continue
        for m in pick(line_mutants(masked, lines, index, preprocessor), cap, rules):
            m.path = path
            mutants.append(m)
    return mutants


def mutated_text(text, mutant):
    lines = text.split("\n")
    lines[mutant.first:mutant.first + mutant.count] = mutant.replacement
    return "\n".join(lines)


# ---------------------------------------------------------------------------
# Choosing files, reading the equivalent list.


def git(*args):
    return subprocess.run(["git", "-C", REPO, *args], check=True, capture_output=True, text=True).stdout


def expand_paths(paths):
    files = []
    for p in paths:
        rel = os.path.relpath(os.path.abspath(p), REPO)
        if os.path.isdir(os.path.join(REPO, rel)):
            listed = git("ls-files", "-co", "--exclude-standard", "--", rel).split()
            files += sorted(f for f in listed if f.endswith(SOURCE_SUFFIXES))
        elif os.path.isfile(os.path.join(REPO, rel)):
            files.append(rel)
        else:
            raise SystemExit(f"mutants: no such file or folder: {p}")
    return files


def branch_files(base, changed_lines):
    merge_base = git("merge-base", base, "HEAD").strip()
    names = git("diff", "--name-only", "--diff-filter=ACMR", merge_base).split()
    names += git("ls-files", "--others", "--exclude-standard").split()
    files = sorted({n for n in names if n.endswith(SOURCE_SUFFIXES) and n.startswith(BRANCH_FOLDERS)})
    lines = {}
    if changed_lines:
        for f in files:
            if f not in git("ls-files", "--", f).split():
                lines[f] = None  # a new file: every line
                continue
            wanted = set()
            for m in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", git("diff", "-U0", merge_base, "--", f), re.M):
                start, count = int(m.group(1)), int(m.group(2) or 1)
                wanted.update(range(start, start + count))
            lines[f] = wanted
    return files, lines


def read_equivalents(path):
    entries, current, number = {}, {}, 0

    def finish():
        if not current:
            return
        missing = [k for k in ("file", "rule", "from", "to", "why") if not current.get(k)]
        if missing:
            raise SystemExit(f"mutants: {path}: entry ending at line {number} lacks {', '.join(missing)}")
        entries[(current["file"], current["rule"], current["from"], current["to"])] = current["why"]
        current.clear()

    if not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                finish()
                continue
            m = re.match(r"^(file|rule|from|to|why):\s?(.*)$", line)
            if m:
                name = m.group(1)
                if name in current and name != "why":
                    raise SystemExit(f"mutants: {path}:{number}: a second '{name}' in one entry (blank line missing?)")
                value = m.group(2).strip()
                current[name] = (current.get(name, "") + " " + value).strip() if name == "why" else value
            elif line.startswith("  ") and current.get("why"):
                current["why"] += " " + line.strip()
            else:
                raise SystemExit(f"mutants: {path}:{number}: expected file:, rule:, from:, to: or why:")
        finish()
    return entries


# ---------------------------------------------------------------------------
# Workers: a copy of the sources and a build each.


def run(cmd, cwd, timeout=None):
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                         start_new_session=True)
    try:
        out, _ = p.communicate(timeout=timeout)
        return p.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        out, _ = p.communicate()
        return None, out


class Worker:

    def __init__(self, index, args):
        self.index = index
        self.args = args
        self.src = os.path.join(args.work_dir, f"w{index}")
        self.build = os.path.join(self.src, "build", "linux-gcc")
        self.tests = []
        self.objects = {}

    def log(self, message):
        if self.args.verbose:
            print(f"[w{self.index}] {message}", file=sys.stderr, flush=True)

    def sync(self, files):
        """Copies the sources that differ; a copied file gets the current time,
        so that the build never keeps an object of an older content."""
        for rel in files:
            source, target = os.path.join(REPO, rel), os.path.join(self.src, rel)
            if os.path.islink(source) or not os.path.isfile(source):
                continue
            with open(source, "rb") as f:
                data = f.read()
            try:
                with open(target, "rb") as f:
                    if f.read() == data:
                        continue
            except FileNotFoundError:
                os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
            shutil.copymode(source, target)

    def setup(self, files):
        self.sync(files)
        self.log("configuring")
        # Warnings stay warnings: a mutant that only warns is run, not dropped.
        # Executables load the shared library: they are not relinked when only
        # its contents change.
        rc, out = run(["cmake", "--preset", "linux-gcc", "-DZAV_BUILD_BENCHMARKS=OFF", "-DZAV_WARNINGS_AS_ERRORS=OFF",
                       "-DCMAKE_LINK_DEPENDS_NO_SHARED=ON"], self.src)
        if rc != 0:
            raise RuntimeError(f"w{self.index}: configure failed:\n{out[-4000:]}")
        self.log("building")
        rc, out = run(["cmake", "--build", self.build, "-j", str(self.args.jobs)], self.src)
        if rc != 0:
            raise RuntimeError(f"w{self.index}: the unmutated build failed:\n{out[-4000:]}")
        rc, out = run(["ctest", "--show-only=json-v1"], self.build)
        self.tests = []
        for t in json.loads(out)["tests"]:
            wd, labels = self.build, []
            for p in t.get("properties", []):
                if p["name"] == "WORKING_DIRECTORY":
                    wd = p["value"]
                elif p["name"] == "LABELS":
                    labels = p["value"]
            # A test of the sources themselves (the equivalent list against
            # the lines it names) tells a mutant by its text, not by a fault.
            if "source-check" in labels:
                continue
            self.tests.append({"name": t["name"], "command": t["command"], "cwd": wd, "time": 1.0})
        self.objects = self.hash_objects()
        self.log("running the unmutated suite")
        failed = self.run_tests(set(), baseline=True)
        if failed:
            raise RuntimeError(f"w{self.index}: the unmutated suite fails: {failed[0]}\n{failed[2][-4000:]}")

    def hash_objects(self):
        hashes = {}
        for root, _, names in os.walk(self.build):
            for name in names:
                if name.endswith(".o"):
                    path = os.path.join(root, name)
                    hashes[os.path.relpath(path, self.build)] = self.code_hash(path)
        return hashes

    def run_tests(self, relinked, baseline=False, kills=None):
        """Runs the suite, stopping at the first failure: None, or (test, how, output).
        First the tests that killed most mutants of the file, then those whose
        executable was relinked, then the fastest."""
        kills = kills or {}
        order = sorted(self.tests, key=lambda t: (-kills.get(t["name"], 0), os.path.basename(t["command"][0]) not in
                                                  relinked, t["time"]))
        failure, lock = [], threading.Lock()
        running = {}

        def one(test):
            with lock:
                if failure:
                    return
            limit = None if baseline else self.args.timeout_factor * test["time"] + self.args.timeout_slack
            started = time.monotonic()
            p = subprocess.Popen(test["command"], cwd=test["cwd"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 text=True, errors="replace", start_new_session=True)
            with lock:
                running[test["name"]] = p
            try:
                out, _ = p.communicate(timeout=limit)
                how = None if p.returncode == 0 else "failed"
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                out, _ = p.communicate()
                how = "timeout"
            with lock:
                running.pop(test["name"], None)
                if baseline:
                    test["time"] = time.monotonic() - started
                if how and not failure:
                    failure.append((test["name"], how, out))
                    for other in running.values():
                        try:
                            os.killpg(other.pid, signal.SIGKILL)
                        except ProcessLookupError:
                            pass

        with concurrent.futures.ThreadPoolExecutor(self.args.test_jobs) as pool:
            list(pool.map(one, order))
        return failure[0] if failure else None

    def try_mutant(self, mutant):
        target = os.path.join(self.src, mutant.path)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        with open(target, "w", encoding="utf-8") as f:
            f.write(mutated_text(original, mutant))
        try:
            started = time.monotonic()
            rc, out = run(["cmake", "--build", self.build, "-j", str(self.args.jobs)], self.src,
                          timeout=self.args.build_timeout)
            if rc != 0:
                return {"status": "not-built", "detail": "build failed" if rc is not None else "build timed out"}
            rebuilt = re.findall(r"Building CXX object (\S+\.o)", out)
            relinked = {os.path.basename(x) for x in re.findall(r"Linking CXX executable (\S+)", out)}
            changed = [o for o in rebuilt if self.code_hash(os.path.join(self.build, o)) != self.objects.get(o)]
            if rebuilt and not changed:
                return {"status": "no-effect", "detail": "object code unchanged"}
            with KILLS_LOCK:
                kills = dict(KILLS.get(mutant.path, {}))
            failure = self.run_tests(relinked, kills=kills)
            seconds = round(time.monotonic() - started, 1)
            if failure is None:
                return {"status": "survived", "seconds": seconds}
            name, how, _ = failure
            with KILLS_LOCK:
                counts = KILLS.setdefault(mutant.path, {})
                counts[name] = counts.get(name, 0) + 1
            return {"status": "killed", "detail": f"{name} ({how})", "timeout": how == "timeout", "seconds": seconds}
        finally:
            with open(target, "w", encoding="utf-8") as f:
                f.write(original)


    def code_hash(self, path):
        """A hash of an object file without its debug sections, which change
        with the columns of the source even where the code does not."""
        stripped = os.path.join(self.src, "build", "stripped.o")
        rc, _ = run(["objcopy", "--strip-debug", path, stripped], self.src)
        if rc != 0:
            return None
        with open(stripped, "rb") as f:
            return hashlib.sha1(f.read()).hexdigest()


# ---------------------------------------------------------------------------
# The run.


def folder_of(path):
    return path.split("/", 1)[0] + "/" if "/" in path else path


def summarise(results, out):
    by_folder = {}
    for m, r in results:
        counts = by_folder.setdefault(folder_of(m.path), {})
        counts[r["status"]] = counts.get(r["status"], 0) + 1
    print("\nscore (killed / killed + survived; timeouts count as killed):", file=out)
    total_k = total_s = 0
    for folder in sorted(by_folder):
        c = by_folder[folder]
        k, s = c.get("killed", 0), c.get("survived", 0)
        total_k, total_s = total_k + k, total_s + s
        extra = ", ".join(f"{c[x]} {x}" for x in ("no-effect", "not-built", "equivalent", "error", "not-run") if c.get(x))
        share = f"{100.0 * k / (k + s):.1f}%" if k + s else "-"
        print(f"  {folder:20} {k}/{k + s} ({share}){'; ' + extra if extra else ''}", file=out)
    if len(by_folder) > 1:
        share = f"{100.0 * total_k / (total_k + total_s):.1f}%" if total_k + total_s else "-"
        print(f"  {'all':20} {total_k}/{total_k + total_s} ({share})", file=out)


def print_survivors(results, out):
    survivors = [(m, r) for m, r in results if r["status"] == "survived"]
    survivors.sort(key=lambda x: (x[0].path, x[0].line, RULES.index(x[0].rule)))
    if survivors:
        print(f"\nsurvivors ({len(survivors)}):", file=out)
    for m, _ in survivors:
        print(f"{m.path}:{m.line}: {m.rule}: {m.original}", file=out)
        print(f"    -> {m.mutated}", file=out)


def print_entry(m, out):
    print(f"file: {m.path}\nrule: {m.rule}\nfrom: {m.original}\nto:   {m.mutated}\n", file=out)


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="mutants.py", description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 1)[1], formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("paths", nargs="*", help="files or folders to mutate (C++ sources and headers)")
    parser.add_argument("--branch", action="store_true",
                        help="mutate the sources under " + ", ".join(BRANCH_FOLDERS) +
                        " that the branch (with uncommitted changes) changed against --base")
    parser.add_argument("--base", default="main", help="the branch to compare with (default main)")
    parser.add_argument("--changed-lines", action="store_true", help="with --branch, only the lines changed")
    parser.add_argument("--lines", metavar="FIRST-LAST", help="only the mutants of these lines of the files given")
    parser.add_argument("--rules", default=",".join(RULES), help="rules to apply, comma-separated (default all)")
    parser.add_argument("--max-per-line", type=int, default=2, help="mutants per line at most, 0 for all (default 2)")
    parser.add_argument("--workers", type=int, default=3, help="parallel workers, each with its own build (default 3)")
    parser.add_argument("--jobs", type=int, default=2, help="build jobs per worker (default 2)")
    parser.add_argument("--test-jobs", type=int, default=2, help="tests run at once per worker (default 2)")
    parser.add_argument("--timeout-factor", type=float, default=5.0,
                        help="a test's limit: this times its unmutated time ... (default 5)")
    parser.add_argument("--timeout-slack", type=float, default=10.0, help="... plus these seconds (default 10)")
    parser.add_argument("--build-timeout", type=float, default=600.0, help="seconds for a mutant's build (600)")
    parser.add_argument("--equivalent", default=os.path.join(REPO, "scripts", "mutants-equivalent.txt"),
                        help="the list of equivalent mutants (default scripts/mutants-equivalent.txt)")
    parser.add_argument("--work-dir", default=os.path.join(REPO, "build", "mutants"),
                        help="where the workers' copies and builds live (default build/mutants)")
    parser.add_argument("--results", help="also append each result to this file, one JSON object a line")
    parser.add_argument("--resume", action="store_true",
                        help="with --results, run only the mutants that file does not hold yet")
    parser.add_argument("--retry-survivors", action="store_true",
                        help="with --resume, run the survivors of the results file again (after new tests)")
    parser.add_argument("--time-limit", type=float, default=0,
                        help="start no mutant after these seconds; the rest are reported as not-run")
    parser.add_argument("--list", action="store_true", help="print the mutants in the equivalent-file format and stop")
    parser.add_argument("--verbose", "-v", action="store_true", help="print each mutant's result as it comes")
    args = parser.parse_args(argv)
    if not args.paths and not args.branch:
        parser.error("give files or folders, or --branch")
    if args.resume and not args.results:
        parser.error("--resume needs --results")
    if args.retry_survivors and not args.resume:
        parser.error("--retry-survivors needs --resume")
    if min(args.workers, args.jobs, args.test_jobs) < 1:
        parser.error("--workers, --jobs and --test-jobs take a number from 1")
    unknown = set(args.rules.split(",")) - set(RULES)
    if unknown:
        parser.error("unknown rule: " + ", ".join(sorted(unknown)))
    return args


def line_range(text):
    m = re.fullmatch(r"(\d+)-(\d+)", text)
    if not m or int(m.group(1)) > int(m.group(2)):
        raise SystemExit(f"mutants: --lines {text}: expected FIRST-LAST, e.g. 10-40")
    return set(range(int(m.group(1)), int(m.group(2)) + 1))


def collect(args):
    files = expand_paths(args.paths) if args.paths else []
    lines = {}
    if args.branch:
        changed, lines = branch_files(args.base, args.changed_lines)
        files = sorted(set(files) | set(changed))
    rules = set(args.rules.split(","))
    given = line_range(args.lines) if args.lines else None
    mutants = []
    for f in files:
        only = lines.get(f) if args.changed_lines and f in lines else given
        mutants += file_mutants(f, args.max_per_line, rules, only)
    # Sources before headers until the build tells which files a header reaches.
    mutants.sort(key=lambda m: (m.path.endswith((".h", ".hpp")), m.path, m.line))
    return files, mutants


def stale_equivalents(equivalents, files):
    """The entries for files that no longer match a mutant of them: the line
    changed, and the entry must be looked at again."""
    keys, wanted = set(), set(files)
    for f in wanted:
        keys.update(m.key() for m in file_mutants(f, 0, set(RULES)))
    return [k for k in equivalents if k[0] in wanted and k not in keys]


def object_counts(build):
    """How many object files of the build each source and header reaches."""
    rc, out = run(["ninja", "-C", build, "-t", "deps"], build)
    counts = {}
    if rc != 0:
        return counts
    for line in out.splitlines():
        if line.startswith("    "):
            path = os.path.normpath(os.path.join(build, line.strip()))
            counts[path] = counts.get(path, 0) + 1
    return counts


def previous_results(path, mutants, retry_survivors):
    """The mutants already run, as recorded in path, each with its result;
    survivors count as not run when retry_survivors."""
    recorded, retried = {}, set()
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                r = json.loads(line)
                key = (r["path"], r["rule"], r["original"], r["mutated"])
                if retry_survivors and r["status"] == "survived":
                    retried.add((key, r["line"]))
                    continue
                recorded.setdefault(key, []).append(r)
    # A line that a file repeats gives one key: each mutant takes the record
    # of its own line first, and only then one that another line left (the
    # line moved), so that no mutant takes the record of another copy.
    found = {}
    for m in mutants:
        records = recorded.get(m.key(), [])
        same_line = [r for r in records if r["line"] == m.line]
        if same_line:
            records.remove(same_line[0])
            found[id(m)] = same_line[0]
    for m in mutants:
        records = recorded.get(m.key(), [])
        if id(m) not in found and records and (m.key(), m.line) not in retried:
            found[id(m)] = records.pop(0)
    done = [(m, found[id(m)]) for m in mutants if id(m) in found]
    todo = [m for m in mutants if id(m) not in found]
    return done, todo


def main(argv):
    args = parse_args(argv)
    # The workers build in their own folders: a relative path would be taken
    # from there.
    args.work_dir = os.path.abspath(args.work_dir)
    files, mutants = collect(args)
    equivalents = read_equivalents(args.equivalent)
    for path, rule, before, _ in stale_equivalents(equivalents, files):
        print(f"mutants: listed as equivalent but no longer made ({rule}: its line changed or went): "
              f"{path}: {before}", file=sys.stderr)
    if args.list:
        for m in mutants:
            print(f"# {m.path}:{m.line}{'  (listed as equivalent)' if m.key() in equivalents else ''}")
            print_entry(m, sys.stdout)
        print(f"{len(mutants)} mutants in {len(files)} files", file=sys.stderr)
        return 0
    results = [(m, {"status": "equivalent"}) for m in mutants if m.key() in equivalents]
    todo = [m for m in mutants if m.key() not in equivalents]
    if args.resume:
        done, todo = previous_results(args.results, todo, args.retry_survivors)
        results += done
    print(f"mutants: {len(mutants)} in {len(files)} files ({len(results) - len(done) if args.resume else len(results)} "
          f"listed as equivalent{f', {len(done)} run before' if args.resume else ''}), {args.workers} workers",
          file=sys.stderr, flush=True)
    if not todo:
        summarise(results, sys.stdout)
        return 0
    started = time.monotonic()
    tracked = git("ls-files", "-co", "--exclude-standard").split()
    workers = [Worker(i, args) for i in range(min(args.workers, len(todo)))]
    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        try:
            list(pool.map(lambda w: w.setup(tracked), workers))
        except RuntimeError as e:
            print(f"mutants: {e}", file=sys.stderr)
            return 2
    print(f"mutants: workers ready after {time.monotonic() - started:.0f} s", file=sys.stderr, flush=True)
    # The cheapest first: a mutant of a header rebuilds every object it reaches.
    counts = object_counts(workers[0].build)
    todo.sort(key=lambda m: (counts.get(os.path.join(workers[0].src, m.path), 1), m.path, m.line))
    queue, lock = list(reversed(todo)), threading.Lock()
    deadline = started + args.time_limit if args.time_limit else None
    done = [0]
    results_file = open(args.results, "a", encoding="utf-8") if args.results else None

    def work(worker):
        while True:
            with lock:
                if not queue:
                    return
                if deadline and time.monotonic() > deadline:
                    results.extend((m, {"status": "not-run"}) for m in reversed(queue))
                    queue.clear()
                    return
                m = queue.pop()
            try:
                r = worker.try_mutant(m)
            except Exception as e:  # noqa: BLE001 - one mutant's trouble does not end the run
                r = {"status": "error", "detail": f"{type(e).__name__}: {e}"}
            with lock:
                results.append((m, r))
                done[0] += 1
                if results_file:
                    results_file.write(json.dumps({**m.__dict__, **r}) + "\n")
                    results_file.flush()
                if args.verbose or r["status"] == "survived":
                    print(f"[{done[0]}/{len(todo)}] {m.path}:{m.line}: {m.rule}: {r['status']} "
                          f"{r.get('detail', '')}", file=sys.stderr, flush=True)

    with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
        for f in [pool.submit(work, w) for w in workers]:
            f.result()
    elapsed = time.monotonic() - started
    print_survivors(results, sys.stdout)
    timeouts = sum(1 for _, r in results if r.get("timeout"))
    summarise(results, sys.stdout)
    print(f"  ({timeouts} killed by a timeout; {elapsed:.0f} s with {len(workers)} workers)")
    if results_file:
        results_file.close()
    return 1 if any(r["status"] == "survived" for _, r in results) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
