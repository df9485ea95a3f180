#!/usr/bin/env python3
"""The checks of changed lines (check-base, check-vocabulary, check-entries, check-format)
against commits planted on top of HEAD.

The planted commits live in a temporary object folder that borrows the
repository's objects, so nothing is written to the repository itself.

Usage: python3 scripts/tests/checks_test.py [-v]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(SCRIPTS)


def git(*args, env=None, stdin=None):
    proc = subprocess.run(["git", *args], cwd=ROOT, env=env, input=stdin, capture_output=True, text=True)
    if proc.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {proc.stderr}")
    return proc.stdout.strip()


class Planted:
    """Commits made of HEAD's tree with files added or replaced."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kv-checks-")
        common = git("rev-parse", "--path-format=absolute", "--git-common-dir")
        self.env = dict(os.environ, GIT_OBJECT_DIRECTORY=os.path.join(self.dir, "objects"),
                        GIT_ALTERNATE_OBJECT_DIRECTORIES=os.path.join(common, "objects"),
                        GIT_AUTHOR_NAME="check", GIT_AUTHOR_EMAIL="check@localhost",
                        GIT_COMMITTER_NAME="check", GIT_COMMITTER_EMAIL="check@localhost")
        self.env.pop("KV_CHECK_BASE", None)
        os.makedirs(self.env["GIT_OBJECT_DIRECTORY"])
        self.head = git("rev-parse", "HEAD")

    def commit(self, files, parent=None, remove=(), rename=()):
        """files: {path: text}; rename: [(old, new)]. Returns the new commit."""
        parent = parent or self.head
        env = dict(self.env, GIT_INDEX_FILE=os.path.join(self.dir, "index"))
        git("read-tree", parent, env=env)
        for old, new in rename:
            blob = git("rev-parse", f"{parent}:{old}", env=env)
            git("update-index", "--force-remove", old, env=env)
            git("update-index", "--add", "--cacheinfo", f"100644,{blob},{new}", env=env)
        for path in remove:
            git("update-index", "--force-remove", path, env=env)
        for path, text in files.items():
            blob = git("hash-object", "-w", "--stdin", env=env, stdin=text)
            git("update-index", "--add", "--cacheinfo", f"100644,{blob},{path}", env=env)
        tree = git("write-tree", env=env)
        return git("commit-tree", tree, "-p", parent, "-m", "planted", env=env)

    def text(self, path, commit=None):
        return git("show", f"{commit or self.head}:{path}", env=self.env) + "\n"

    def run(self, script, *args, env=None):
        return subprocess.run([os.path.join(SCRIPTS, script), *args], cwd=ROOT, env=env or self.env,
                              capture_output=True, text=True)

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


# One planted file per case: (path, text, the rule it breaks or None).
VOCABULARY = [
    ("app/input/src/planted1.cpp", "if (ev == 10) return 4;", "raw-event"),
    ("app/input/src/planted2.cpp", "if (*event != 3) continue;", "raw-event"),
    ("app/input/src/planted3.cpp", "if (10 == ev) return 4;", "raw-event"),
    ("app/input/src/planted4.cpp", "if (ev == kEvMouseMove || ev == 999) return 4;", None),  # 999: no name
    ("app/input/src/planted5.cpp", '#include "window/events.h"\nif (key == 13) return 1;', "raw-event"),
    # Without a sign of window keys, a key is a record's or a table's.
    ("app/input/src/planted6.cpp", "if (key == 13) return 1;", None),
    ("app/input/src/planted7.cpp", "if (s.ev == 10 || p->key == 13) return 1;", None),  # members of other things
    ("app/db/src/planted8.cpp", "if (ev == 10) return;", None),  # below window/events.h
    ("app/graphics/src/planted10.cpp", "double h = kv::db::makeHeader(4, 6);", "raw-code"),
    ("app/graphics/src/planted11.cpp", "double h = makeHeader(10005, 4);", "raw-code"),
    ("app/graphics/src/planted12.cpp", "double h = makeHeaderKeepingTag(w, 25, n);", "raw-code"),
    ("app/graphics/src/planted13.cpp", "double h = makeHeader(EC::Line, 6), g = makeHeader(186, 3);", None),
    ("app/edit/src/planted20.cpp", "constexpr int32_t kEnter = 13;", "local-name"),
    ("app/edit/src/planted21.cpp", "enum : int32_t { kPress = 1, kClose = 15 };", "local-name"),
    ("app/edit/src/planted22.cpp", "constexpr int32_t kTableWindow = 290, kLeft = 11;", None),
    ("app/edit/src/planted23.cpp", "static constexpr int64_t kNone = -1;", None),
    ("app/figset/src/planted30.cpp", "inline int32_t codeOf(const double* w) { return kv::db::lowInt(w); }",
     "local-header"),
    ("app/figset/src/planted31.cpp", "auto countOf = [](const double* h) { return 0; };", "local-header"),
    ("app/figset/src/planted32.cpp", "const int32_t c = codeOf(w);\nif (r > countOf(w) - 1) return kv::x::codeOf(w);",
     None),
    ("app/view/tests/planted40_test.cpp", "void SetUp() override { kv::view::resetAll(); }", "reset"),
    ("app/db/tests/planted41_test.cpp", "kv::db::resetLibrary();", "reset"),
    ("app/view/tests/planted42_test.cpp", "void SetUp() override { kvtest::resetAll(); }", None),
    ("app/view/src/planted43.cpp", "kv::view::resetAll();", None),  # not a test
    ("app/input/src/planted50.cpp", "if (ev == 10) return;  // check-sources: the recorder's own numbering", None),
    ("app/input/src/planted51.cpp", '// ev == 10 in a comment\nputs("ev == 10");\n/* key == 13\n * ev == 1 */', None),
    # Wording of a house still being built, in sources, READMEs and build files; not in other files, and not
    # where "not built" says what a result is.
    ("app/input/src/planted60.cpp", "// What the input takes from subsystems that are not built yet", "stale"),
    ("app/view/include/view/planted61.h", "/* 0 While Not Built */ int32_t n = 0;", "stale"),
    ("app/input/planted62.md", "The shape edits. Built so far: the crossings.", "stale"),
    ("cmake/planted63.cmake", "# The subsystems still to come, each with its start routine.", "stale"),
    ("app/input/CMakeLists.txt", "# Until the subsystem lands every entry keeps its default.", "stale"),
    ("app/parts/include/parts/planted66.h", "// Installs what it provides: nothing is built yet.", "stale"),
    ("app/input/planted64.md", "- The text was not built: the dialog waits for input.", None),
    ("tests/data/planted65.txt", "Nothing of it is built yet.", None),
]


class Vocabulary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.p = Planted()

    @classmethod
    def tearDownClass(cls):
        cls.p.close()

    def test_each_planted_line_is_rejected_by_its_rule_and_only_then(self):
        commit = self.p.commit({path: text + "\n" for path, text, _ in VOCABULARY})
        proc = self.p.run("check-vocabulary", "--base", self.p.head, "--head", commit)
        found = {}
        for path, rule in re.findall(r"^(\S+):\d+: ([\w-]+):", proc.stderr, re.MULTILINE):
            found.setdefault(path, set()).add(rule)
        for path, text, rule in VOCABULARY:
            with self.subTest(text=text):
                self.assertEqual(found.get(path, set()), {rule} if rule else set(), proc.stderr)
        self.assertEqual(proc.returncode, 1)

    def test_a_change_of_named_lines_passes(self):
        commit = self.p.commit({"app/input/src/planted.cpp": "if (ev == kEvMouseMove) return 4;\n"})
        proc = self.p.run("check-vocabulary", "--base", self.p.head, "--head", commit)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn("1 lines in 1 files", proc.stdout)

    def test_raw_codes_removed_or_moved_are_not_added(self):
        raw = next(line for line in self.p.text("app/input/src/keypad.cpp").splitlines() if "ev == 10" in line)
        edited = self.p.text("app/input/src/keypad.cpp").replace(raw + "\n", "")
        commit = self.p.commit({"app/input/src/keypad.cpp": edited},
                               rename=[("app/input/src/coordkeyin.cpp", "app/input/src/coordkeys.cpp")])
        proc = self.p.run("check-vocabulary", "--base", self.p.head, "--head", commit)
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def test_the_tree_passes_against_its_base(self):
        proc = self.p.run("check-vocabulary")
        self.assertEqual(proc.returncode, 0, proc.stderr)


def planted_table(entries):
    """A caller-owned table of the view library with the X lines given."""
    rows = "".join(f"    {e} \\\n" for e in entries)
    return ("#include \"hlwaz/latebound.h\"\n"
            "#define KV_PLANTED_ENTRIES(X) \\\n" + rows + "\n"
            "KV_LATE_TABLE(PlantedServices, 20, KV_PLANTED_ENTRIES, PlantedServices{});\n")


def planted_binder(bindings):
    """A binding file of the composition root: KV_BIND(planted, entry, routine) for each pair."""
    body = "".join(f"    KV_BIND(planted, {entry}, {routine});\n" for entry, routine in bindings)
    return "void bindPlanted()\n{\n    PlantedServices planted = plantedServices();\n" + body + "}\n"


TABLE = "app/view/src/plantedtable.cpp"
BINDER = "app/klv/plantedbind.cpp"
# (entry, its binder, rejected): awRedrawWin is the view library's own, BNACMD
# the menus' (which it links), b1BackupClick the shell's (which it does not).
ENTRIES = [
    ("own", "awRedrawWin", True),
    ("linked", "BNACMD", True),
    ("wrapped", "[](int32_t n) { awRedrawWin(n); }", True),
    ("upward", "b1BackupClick", False),
    ("mixed", "[] { awRedrawWin(1); b1BackupClick(); }", False),
    ("local", "plantedOwnHelper", False),
    ("copied", "[](const int32_t* six) { std::copy(six, six + 6, SnapSettings); }", False),  # std::, no routine
]


class Entries(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.p = Planted()
        # At the base the table already holds `kept`, a self-call from before.
        cls.base = cls.p.commit({TABLE: planted_table(["X(kept, 20)"]),
                                 BINDER: planted_binder([("kept", "awRedrawWin")])})

    @classmethod
    def tearDownClass(cls):
        cls.p.close()

    def check(self, rows, bindings):
        head = self.p.commit({TABLE: planted_table(rows), BINDER: planted_binder(bindings)}, parent=self.base)
        return self.p.run("check-entries", "--base", self.base, "--head", head)

    def test_a_new_entry_bound_to_what_its_library_reaches_is_rejected(self):
        proc = self.check(["X(kept, 20)"] + [f"X({e}, 20)" for e, _, _ in ENTRIES],
                          [("kept", "awRedrawWin")] + [(e, r) for e, r, _ in ENTRIES])
        rejected = set(re.findall(r"self-call: PlantedServices\.(\w+) ", proc.stderr))
        for entry, routine, refused in ENTRIES:
            with self.subTest(entry=entry, routine=routine):
                self.assertEqual(entry in rejected, refused, proc.stderr)
        self.assertNotIn("kept", rejected)
        self.assertIn("kvmenus", proc.stderr)  # names the library that holds the binder
        self.assertEqual(proc.returncode, 1)

    def test_an_old_entry_changed_or_a_waived_one_passes(self):
        # kept's line changes (another owner) but the entry is not new.
        proc = self.check(["X(first, 20)", "X(kept, 29)",
                           "X(waived, 20) /* check-sources: the routine is replaced at run time */"],
                          [("first", "b1BackupClick"), ("kept", "awRedrawWin"), ("waived", "awRedrawWin")])
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def test_an_owner_is_the_subsystem_whose_folder_binds_the_entry(self):
        # The listing says where each entry is bound: the layers (30) bind
        # `sheet`, the composition root `paired`.
        listing = self.p.text("tests/data/bindings.txt") + (
            "PlantedServices.sheet cwPlanted app/layers/src/start.cpp\n"
            "PlantedServices.paired pairedPlanted app/klv/plantedbind.cpp\n")
        for owner, refused in [("30", False), ("29", True), ("KV_OWNERS(29, 30)", False)]:
            with self.subTest(owner=owner):
                head = self.p.commit({TABLE: planted_table(["X(kept, 20)", f"X(sheet, {owner})", "X(paired, 7)"]),
                                      BINDER: planted_binder([("kept", "awRedrawWin")]),
                                      "tests/data/bindings.txt": listing}, parent=self.base)
                proc = self.p.run("check-entries", "--base", self.base, "--head", head)
                self.assertEqual("owner: PlantedServices.sheet names subsystem" in proc.stderr, refused, proc.stderr)
                self.assertNotIn("PlantedServices.paired", proc.stderr)
                self.assertEqual(proc.returncode, 1 if refused else 0, proc.stderr)

    def test_the_tree_passes_against_its_base(self):
        proc = self.p.run("check-entries")
        self.assertEqual(proc.returncode, 0, proc.stderr)


class Format(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.p = Planted()
        cls.keypad = cls.p.text("app/input/src/keypad.cpp")

    @classmethod
    def tearDownClass(cls):
        cls.p.close()

    def check(self, commit, base=None):
        return self.p.run("check-format", "--base", base or self.p.head, "--head", commit)

    def test_a_misformatted_added_line_fails_and_a_formatted_one_passes(self):
        bad = self.check(self.p.commit({"app/input/src/keypad.cpp": self.keypad + "int  planted=1;\n"}))
        self.assertEqual(bad.returncode, 1, bad.stdout)
        self.assertIn("+int planted = 1;", bad.stderr)
        good = self.check(self.p.commit({"app/input/src/keypad.cpp": self.keypad + "int planted = 1;\n"}))
        self.assertEqual(good.returncode, 0, good.stderr)

    def test_only_changed_lines_are_held_to_the_style(self):
        # A file whose old lines the formatter would change, with one good line added.
        old = "int  a=1;\n"
        base = self.p.commit({"app/view/src/planted.cpp": old})
        proc = self.check(self.p.commit({"app/view/src/planted.cpp": old + "int b = 2;\n"}, parent=base), base)
        self.assertEqual(proc.returncode, 0, proc.stderr)

    def test_the_backslashes_of_a_touched_table_may_stand_where_they_stood(self):
        pad = lambda line: f"{line:<44}\\\n"
        table = pad("#define KV_PLANTED_ENTRIES(X)") + pad("    X(first, 1)") + "    X(second, 2)\n"
        base = self.p.commit({"app/view/src/planted.cpp": table})
        for entry, status in (("X(third, 3)", 0), ("X(third,3)", 1)):
            with self.subTest(entry=entry):
                grown = table.replace("    X(second", pad("    " + entry) + "    X(second")
                proc = self.check(self.p.commit({"app/view/src/planted.cpp": grown}, parent=base), base)
                self.assertEqual(proc.returncode, status, proc.stdout + proc.stderr)

    def test_a_test_table_may_keep_a_row_a_line_but_not_a_misspaced_token(self):
        table = "const int cases[][2] = {\n    {1, 2},\n    {3, 4},\n};\n"
        for text, status in ((table, 0), (table.replace("{3, 4}", "{3,4}"), 1)):
            with self.subTest(text=text):
                proc = self.check(self.p.commit({"app/view/tests/planted_test.cpp": text}))
                self.assertEqual(proc.returncode, status, proc.stdout + proc.stderr)

    def test_a_folder_keeps_its_own_brace_style(self):
        body = "int plantedTwice(int a) {\n    const int b = a + 1;\n    return b * 2;\n}\n"
        own = self.check(self.p.commit({"platform/ui/src/planted.cpp": body}))
        self.assertEqual(own.returncode, 0, own.stderr)
        house = self.check(self.p.commit({"app/view/src/planted.cpp": body}))
        self.assertEqual(house.returncode, 1, house.stdout)

    def test_a_new_subsystem_folder_is_checked_whole(self):
        for text, status in (("int  planted=1;\n", 1), ("int planted = 1;\n", 0)):
            with self.subTest(text=text):
                base = self.p.commit({"app/transform/src/start.cpp": text})
                later = self.p.commit({"app/input/src/keypad.cpp": self.keypad + "int other = 2;\n"}, parent=base)
                proc = self.check(later, base)
                self.assertEqual(proc.returncode, status, proc.stdout + proc.stderr)
                if status:
                    self.assertIn("app/transform/src/start.cpp", proc.stderr)


class Base(unittest.TestCase):
    """check-base in a repository laid out as a branch, or as CI's clone of main."""

    @classmethod
    def setUpClass(cls):
        cls.p = Planted()
        cls.repo = os.path.join(cls.p.dir, "repo.git")
        git("clone", "--quiet", "--bare", "--shared", "--no-tags", ROOT, cls.repo)
        cls.env = dict(cls.p.env, GIT_DIR=cls.repo)
        del cls.env["GIT_OBJECT_DIRECTORY"], cls.env["GIT_ALTERNATE_OBJECT_DIRECTORIES"]
        with open(os.path.join(ROOT, ".ci", "check-base")) as f:
            cls.recorded = git("rev-parse", f.read().split()[0] + "^{commit}")

    @classmethod
    def tearDownClass(cls):
        cls.p.close()

    def lay(self, head, main=None, origin=None):
        for ref in ("refs/heads/main", "refs/remotes/origin/main"):
            git("update-ref", "-d", ref, env=self.env)
        git("update-ref", "refs/heads/topic", head, env=self.env)
        git("symbolic-ref", "HEAD", "refs/heads/topic", env=self.env)
        if main:
            git("update-ref", "refs/heads/main", main, env=self.env)
        if origin:
            git("update-ref", "refs/remotes/origin/main", origin, env=self.env)

    def base(self, **extra):
        proc = self.p.run("check-base", env=dict(self.env, **extra))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        return proc.stdout.strip()

    def test_a_branch_counts_from_where_it_left_main(self):
        fork = self.p.head
        branch = git("commit-tree", f"{fork}^{{tree}}", "-p", fork, "-m", "topic", env=self.env)
        ahead = git("commit-tree", f"{fork}^{{tree}}", "-p", fork, "-m", "main moved on", env=self.env)
        self.lay(branch, main=ahead)
        self.assertEqual(self.base(), fork)
        self.lay(branch, main=fork, origin=ahead)  # the remote's main first
        self.assertEqual(self.base(), fork)

    def test_main_itself_counts_from_the_recorded_base(self):
        self.lay(self.p.head, main=self.p.head, origin=self.p.head)
        self.assertEqual(self.base(), git("merge-base", self.p.head, self.recorded))

    def test_the_environment_names_the_base_first(self):
        self.lay(self.p.head, main=self.p.head)
        self.assertEqual(self.base(KV_CHECK_BASE=f"{self.p.head}~2"), git("rev-parse", f"{self.p.head}~2"))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2 if "-v" in sys.argv else 1).result
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors})
    print(f"checks: {result.testsRun - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)
