#!/usr/bin/env python3
"""valdron-calc as a Unix filter, read back with real parsers (json, csv, jq) rather than by
comparing strings: the fields of every format, a co-process talking to it line by line, split
runs that concatenate to the same answer, flat memory, and the failures it must put in words.

Usage: filter_test.py VALDRON_CALC"""
import csv
import io
import json
import os
import re
import resource
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

CALC = ""
FORMULAS = ["H2O", "CuSO4*5H2O", "C2H5OH", "NaCl", "Ph2O", "K4[Fe(CN)6]*3H2O", "Tc", "H0",
            "[V{N(SiMe3)2}3]", "Na2SO4*10aq"]
REFUSED = ["H2O)", "Ab", ".Xyz."]


def run(args, stdin=b"", env=None):
    environment = dict(os.environ, HOME=tempfile.gettempdir())
    environment.pop("VALDRON_PROFILE", None)
    environment.update(env or {})
    return subprocess.run([CALC, *args], input=stdin, capture_output=True, env=environment,
                          check=False)


def lines(*formulas):
    return "".join(f + "\n" for f in formulas).encode()


class JsonLines(unittest.TestCase):
    def answers(self, args, formulas):
        result = run(["--format", "json", *args, "-"], lines(*formulas))
        parsed = [json.loads(line) for line in result.stdout.decode().splitlines()]
        self.assertEqual(len(parsed), len(formulas))
        return result, parsed

    def test_mass_percent_fields(self):
        result, answers = self.answers(["--explain"], FORMULAS + REFUSED)
        self.assertEqual(result.returncode, 1)
        by_input = {a["input"]: a for a in answers}
        for formula in FORMULAS:
            a = by_input[formula]
            self.assertEqual(a["outcome"], "done", formula)
            self.assertEqual(a["message"], "")
            self.assertNotIn("position", a)
            self.assertEqual(a["mol_mass_text"], f"{a['mol_mass']:.2f}")
            self.assertIsInstance(a["mass_number"], int)
            symbols = [row["symbol"] for row in a["rows"]]
            self.assertEqual(symbols, [c["symbol"] for c in a["counts"]], formula)
            if a["rows"]:
                self.assertAlmostEqual(sum(r["percent"] for r in a["rows"]), 100.0, places=9)
            for row in a["rows"]:
                self.assertEqual(row["percent_text"], f"{row['percent']:.2f}%")
        # Hill order: carbon, hydrogen, then alphabetical; without carbon all alphabetical.
        self.assertEqual([r["symbol"] for r in by_input["C2H5OH"]["rows"]], ["C", "H", "O"])
        self.assertEqual([r["symbol"] for r in by_input["CuSO4*5H2O"]["rows"]],
                         ["Cu", "H", "O", "S"])
        self.assertEqual(by_input["Ph2O"]["hill_formula"], "C12H10O")
        self.assertEqual(by_input["[V{N(SiMe3)2}3]"]["read_as"], "(V(N(SiMe3)2)3)")
        self.assertEqual(by_input["H0"]["rows"], [])
        refused = {a["input"]: a for a in answers if a["outcome"] != "done"}
        self.assertEqual(refused["H2O)"]["position"], 3)
        self.assertEqual(refused["H2O)"]["message"], "Error detected in formula string !")
        self.assertEqual(refused["Ab"]["outcome"], "formula_error")
        self.assertEqual(refused[".Xyz."]["outcome"], "undefined_symbol")
        self.assertEqual(refused[".Xyz."]["message"], "Unknown User-Defined Symbol :Xyz: !")
        self.assertEqual(refused[".Xyz."]["position"], 1)

    def test_isotope_rows_ascend_in_mass(self):
        # Ruthenium's masses pass from two digits to three, where the list's order as text
        # (100 before 96) and the order by mass part.
        _, answers = self.answers(["--isotopes"], ["Br2", "C6H6", "SnCl2", "Ru"])
        for a in answers:
            masses = [row["mass_number"] for row in a["rows"]]
            self.assertEqual(masses, sorted(masses), a["input"])
            self.assertEqual(max(row["intensity"] for row in a["rows"]), 100)
            for row in a["rows"]:
                self.assertEqual(row["percent_text"], f"{row['percent']:.2f}%")
        self.assertEqual([r["mass_number"] for r in answers[0]["rows"]], [158, 160, 162])
        self.assertEqual([r["mass_number"] for r in answers[3]["rows"]],
                         [96, 98, 99, 100, 101, 102, 104])

    def test_incomplete_isotope_distribution(self):
        # The rows found are written; the message gives the share of the distribution they hold,
        # of which the listed rows hold all but peaks too small for a row.
        result, answers = self.answers(["--isotopes"], ["W50Mo50", "Sn12Hg10"])
        self.assertEqual(result.returncode, 0)  # answered, if not wholly
        incomplete, complete = answers
        self.assertEqual(result.stderr.decode(),
                         f"valdron-calc: standard input:1: {incomplete['message']}\n")
        self.assertEqual(incomplete["outcome"], "incomplete")
        found = re.fullmatch(r"The peaks found hold only (\d+\.\d\d)% "
                             r"of the isotope distribution!",
                             incomplete["message"])
        self.assertIsNotNone(found, incomplete["message"])
        listed = sum(row["percent"] for row in incomplete["rows"])
        self.assertLessEqual(listed, float(found.group(1)) + 0.005)
        self.assertGreater(listed, float(found.group(1)) - 0.1)
        self.assertLess(float(found.group(1)), 99.0)
        self.assertEqual(complete["outcome"], "done")
        self.assertGreater(len(complete["rows"]), 10)

    def test_utf8_in_and_out(self):
        _, answers = self.answers([], ["C₆H₁₂O₆", "CuSO4·5H2O", "H₂O€"])
        self.assertEqual(answers[0]["input"], "C₆H₁₂O₆")
        self.assertEqual(answers[0]["result_formula"], "C6H12O6")
        self.assertEqual(answers[1]["result_formula"], "CuSO4*5H2O")
        self.assertEqual(answers[2]["position"], 3)

    def test_inputs_to_escape_and_symbols_put_in(self):
        # The input is written as given, escaped where JSON needs it; the result formula is the
        # input unless a user-defined symbol was put in, and then the formula that was read.
        with tempfile.TemporaryDirectory() as folder:
            profile = os.path.join(folder, "symbols.INI")
            with open(profile, "w", encoding="ascii") as f:
                f.write("[User-Defined]\n0=Bz\n0N=C6H5CH2\n")
            formulas = ['H2"O', "H2\\O", "Na\tCl", ".Bz.Cl", "Cl.Bz.", "NaCl"]
            _, answers = self.answers(["--profile", profile], formulas)
            self.assertEqual([a["input"] for a in answers], formulas)
            self.assertEqual([a["result_formula"] for a in answers if a["outcome"] == "done"],
                             ["(C6H5CH2)Cl", "Cl(C6H5CH2)", "NaCl"])
            self.assertEqual([a["position"] for a in answers[:3]], [2, 2, 2])
            rows = run(["--format", "tsv", "--profile", profile, "-"],
                       lines(".Bz.Cl", "NaCl")).stdout.decode().splitlines()[1:]
            self.assertEqual({row.split("\t")[4] for row in rows}, {"(C6H5CH2)Cl", "NaCl"})

    def test_jq_reads_every_line(self):
        jq = shutil.which("jq")
        self.assertIsNotNone(jq, "scripts/setup installs jq")
        out = run(["--format", "json", "-"], lines(*FORMULAS)).stdout
        texts = subprocess.run([jq, "-r", ".mol_mass_text"], input=out, capture_output=True,
                               check=True).stdout.decode().split()
        self.assertEqual(texts[:4], ["18.02", "249.69", "46.07", "58.44"])


class TabSeparated(unittest.TestCase):
    def table(self, args, formulas):
        result = run(["--format", "tsv", *args, "-"], lines(*formulas))
        rows = list(csv.reader(io.StringIO(result.stdout.decode()), delimiter="\t",
                               quoting=csv.QUOTE_NONE))
        return rows[0], [dict(zip(rows[0], row)) for row in rows[1:]], rows

    def test_one_line_per_row_with_the_formula_first(self):
        header, records, rows = self.table([], FORMULAS + ["H2O)"])
        self.assertEqual(header[0], "formula")
        self.assertTrue(all(len(row) == len(header) for row in rows))
        json_answers = [json.loads(line) for line in
                        run(["--format", "json", "-"], lines(*FORMULAS)).stdout.splitlines()]
        for answer in json_answers:
            mine = [r for r in records if r["formula"] == answer["input"]]
            self.assertEqual(len(mine), max(1, len(answer["rows"])), answer["input"])
            for record, row in zip(mine, answer["rows"]):
                self.assertEqual(record["symbol"], row["symbol"])
                self.assertEqual(int(record["count"]), row["count"])
                self.assertEqual(float(record["percent"]), row["percent"])
                self.assertEqual(float(record["mol_mass"]), answer["mol_mass"])
        refused = [r for r in records if r["formula"] == "H2O)"]
        self.assertEqual(refused[0]["outcome"], "formula_error")
        self.assertEqual(refused[0]["position"], "3")

    def test_fields_stay_in_their_column_whatever_they_hold(self):
        # Fields are never quoted, so a quote is a character like any other; what would end a
        # field or a line is escaped, and so is a NUL.
        typed = ['"H2O', 'H2O"', "H\\2", "H2\x00O", "H2\tO"]
        header, records, rows = self.table([], typed)
        self.assertEqual(len(records), len(typed))
        self.assertTrue(all(len(row) == len(header) for row in rows))
        self.assertEqual([r["formula"] for r in records],
                         ['"H2O', 'H2O"', "H\\\\2", "H2\\0O", "H2\\tO"])

    def test_output_is_utf8_whatever_bytes_come_in(self):
        # A byte that is not UTF-8 (a Latin-1 letter, a sequence cut short) shows as U+FFFD, one
        # character, so that the positions still count right, in every format and on standard
        # error.
        typed = [b"H2\xffO", b"\xe9H2O", b"CH4\xe2\x82"]
        shown = ["H2\ufffdO", "\ufffdH2O", "CH4\ufffd\ufffd"]
        for fmt in ("text", "tsv", "json"):
            result = run(["--format", fmt, "--no-header", "-"], b"".join(t + b"\n" for t in typed))
            out, err = result.stdout.decode(), result.stderr.decode()  # strict: fail if not UTF-8
            self.assertEqual(result.returncode, 1)
            if fmt == "tsv":
                fields = [row[0] for row in csv.reader(io.StringIO(out), delimiter="\t",
                                                       quoting=csv.QUOTE_NONE)]
                self.assertEqual(fields, shown)
            elif fmt == "json":
                self.assertEqual([json.loads(line)["input"] for line in out.splitlines()], shown)
            else:
                echoed = err.splitlines()[1::3]
                carets = [line.index("^") for line in err.splitlines()[2::3]]
                self.assertEqual(echoed, ["  " + s for s in shown])
                self.assertEqual(carets, [2 + 2, 2 + 0, 2 + 3])

    def test_isotope_columns(self):
        _, records, rows = self.table(["--isotopes"], ["Br2"])
        self.assertEqual([(r["peak_mass_number"], r["intensity"], r["percent_text"])
                          for r in records],
                         [("158", "51", "25.69%"), ("160", "100", "49.99%"),
                          ("162", "49", "24.31%")])
        # Without the header line, the same rows.
        _, _, bare = self.table(["--isotopes", "--no-header"], ["Br2"])
        self.assertEqual(bare, rows[1:])


class CaretLine(unittest.TestCase):
    def test_controls_show_as_one_question_mark_each(self):
        # The caret line goes to a terminal: a tab, an escape, DEL or a C1 control (U+009B can
        # start an escape sequence) is shown as '?', and the caret still stands under the fault.
        typed = ["H2\tO)", "\x1b[2JH2O)", "H2\x7fO", "H2\u009bO)"]
        shown = ["H2?O)", "?[2JH2O)", "H2?O", "H2?O)"]
        result = run(["-"], lines(*typed))
        err = result.stderr.decode()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(err.splitlines()[1::3], ["  " + s for s in shown])
        carets = [line.index("^") - 2 for line in err.splitlines()[2::3]]
        answers = [json.loads(line) for line in
                   run(["--format", "json", "-"], lines(*typed)).stdout.splitlines()]
        self.assertEqual(carets, [answer["position"] for answer in answers])


class Streaming(unittest.TestCase):
    def test_a_coprocess_gets_each_answer_before_it_sends_the_next_line(self):
        for fmt, answer_lines in (("json", 1), ("text", 5)):
            with subprocess.Popen([CALC, "--format", fmt, "-"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE) as calc:
                for formula in ("H2O", "NaCl", "C6H6"):
                    calc.stdin.write(formula.encode() + b"\n")
                    calc.stdin.flush()
                    got = b""
                    while got.count(b"\n") < answer_lines:
                        # Only guards against a hang: the answer is owed, not timed.
                        ready, _, _ = select.select([calc.stdout], [], [], 30)
                        self.assertTrue(ready, f"{fmt}: no answer to {formula}")
                        got += os.read(calc.stdout.fileno(), 4096)
                    self.assertIn(formula.encode(), got)
                calc.stdin.close()
                self.assertEqual(calc.wait(), 0)

    def test_split_runs_concatenate_to_the_same_answer(self):
        formulas = (FORMULAS + REFUSED) * 40
        for fmt in ("text", "tsv", "json"):
            whole = run(["--format", fmt, "-"], lines(*formulas)).stdout
            parts = [b""]
            if fmt == "tsv":
                parts = [run(["--format", "tsv", "-"]).stdout]  # the header alone
            extra = ["--no-header"] if fmt == "tsv" else []
            for start in range(0, len(formulas), 37):
                parts.append(run(["--format", fmt, *extra, "-"],
                                 lines(*formulas[start:start + 37])).stdout)
            self.assertEqual(b"".join(parts), whole, fmt)

    def test_under_gnu_parallel(self):
        parallel = shutil.which("parallel")
        self.assertIsNotNone(parallel, "scripts/setup installs parallel")
        formulas = FORMULAS * 300
        with tempfile.NamedTemporaryFile() as data:
            data.write(lines(*formulas))
            data.flush()
            whole = run(["--format", "json", "-"], lines(*formulas)).stdout
            with open(data.name, "rb") as stdin:
                split = subprocess.run(
                    [parallel, "--will-cite", "--pipe", "-k", "--block", "2k", CALC,
                     "--format", "json", "-"], stdin=stdin, capture_output=True, check=True)
            self.assertEqual(split.stdout, whole)

    def test_memory_stays_flat_whatever_the_length_of_the_input(self):
        def peak_kib(count, long_line):
            probe = ("import resource, subprocess, sys\n"
                     "with open(sys.argv[2], 'rb') as f:\n"
                     "    subprocess.run([sys.argv[1], '--format', 'json', '-'], stdin=f,"
                     " stdout=subprocess.DEVNULL)\n"
                     "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
            with tempfile.NamedTemporaryFile() as data:
                data.write(lines(*(FORMULAS * (count // len(FORMULAS)))))
                if long_line:
                    data.write(b"H" * 20_000_000 + b"\n")  # one endless line among them
                data.flush()
                out = subprocess.run([sys.executable, "-c", probe, CALC, data.name],
                                     capture_output=True, check=True).stdout
            return int(out)
        self.assertLess(peak_kib(200_000, True) - peak_kib(1_000, False), 2048)


class Failures(unittest.TestCase):
    def test_an_output_that_cannot_be_written_is_said(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([CALC, "H2O"], stdout=full, stderr=subprocess.PIPE,
                                    check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot write the results: No space left on device", result.stderr)

    def test_an_unreadable_profile_or_file_is_said(self):
        folder = tempfile.mkdtemp()
        try:
            os.chmod(folder, 0o755)
            locked = os.path.join(folder, "locked.INI")
            with open(locked, "w", encoding="ascii") as f:
                f.write("[User-Defined]\n0=A\n0N=H2\n")
            os.chmod(locked, 0)
            for arguments in (["--profile", locked, ".A."], ["--file", locked]):
                command = [CALC, *arguments]
                if os.geteuid() == 0:  # root reads anything: ask as a user who may not
                    command = ["runuser", "-u", "nobody", "--", *command]
                result = subprocess.run(command, capture_output=True, check=False)
                self.assertEqual(result.returncode, 2, arguments)
                self.assertIn(b"cannot be read: Permission denied", result.stderr)
                self.assertEqual(result.stdout, b"")
        finally:
            shutil.rmtree(folder)

    def test_a_profile_that_would_read_as_empty_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "fifo.INI")
            os.mkfifo(fifo)  # nobody writes it: opening it to read would wait for ever
            large = os.path.join(folder, "large.INI")
            with open(large, "w", encoding="ascii") as f:
                f.write("[User-Defined]\n0=A\n0N=H2\n" + ";" * (2 * 1024 * 1024))
            wide = os.path.join(folder, "wide.INI")  # as an editor saves "Unicode"
            with open(wide, "w", encoding="utf-16") as f:
                f.write("[User-Defined]\r\n0=A\r\n0N=H2\r\n")
            for path, why in ((fifo, b"is not a regular file"),
                              (large, b"is larger than 2097152 bytes"),
                              (wide, b"is in UTF-16, which this program does not read")):
                result = subprocess.run([CALC, "--profile", path, ".A."], capture_output=True,
                                        timeout=10, check=False)
                self.assertEqual(result.returncode, 2, path)
                self.assertIn(b"the profile " + path.encode() + b" " + why, result.stderr)
                self.assertEqual(result.stdout, b"")

    def test_a_diagram_file_never_replaces_a_standard_stream(self):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "results.log")
            with open(log, "w", encoding="ascii") as f:
                f.write("line 1\nline 2\n")
            # Behind /dev/stdout stands the log: replacing it would lose its lines, and the
            # results written after them.
            with open(log, "ab") as out:
                result = subprocess.run([CALC, "--isotopes", "--svg", "/dev/stdout", "Br2"],
                                        stdout=out, stderr=subprocess.PIPE, check=False)
            self.assertEqual(result.returncode, 1)
            self.assertIn(b"/dev/stdout (it is where the program's standard input, output or "
                          b"error goes)", result.stderr)
            with open(log, "rb") as f:
                self.assertTrue(f.read().startswith(b"line 1\nline 2\nFormula: Br2\n"))
        # Behind it stands a pipe, which is no file to replace.
        result = subprocess.run([CALC, "--isotopes", "--svg", "/dev/stdout", "Br2"],
                                capture_output=True, check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"/dev/stdout (it is not a regular file)", result.stderr)

    def test_a_file_that_fails_while_it_is_read_is_said(self):
        # Its own memory opens, but reading where nothing is mapped fails.
        result = subprocess.run([CALC, "H2O", "--file", "/proc/self/mem"], capture_output=True,
                                check=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"cannot read /proc/self/mem: Input/output error", result.stderr)
        self.assertTrue(result.stdout.startswith(b"Formula: H2O\n"))

    def test_a_wrong_command_line_exits_2(self):
        for args in (["--format"], ["--bogus", "H2O"], ["--isotopes", "--plot", "a", "--metafile",
                                                       "a", "C6H6"]):
            result = run(args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn(b"Usage:", result.stderr)


if __name__ == "__main__":
    CALC = os.path.abspath(sys.argv.pop(1))
    unittest.main()
