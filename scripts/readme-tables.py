#!/usr/bin/env python3
"""Writes the README's generated tables, or checks them (--check).

Each generated part of README.md sits between two comment lines:
    <!-- generated: NAME -->
    ...
    <!-- end: NAME -->
and comes from a command:
    options       socketfall --help=markdown
    levels        the table of level_check --report --markdown
    curve         the difficulty curve printed under it

The full level report plays every level with ten people (about seven minutes);
--figures-only checks only what comes from the level files and the search
(every column up to "hammer", and the rows), which takes well under a second.
"""
import argparse
import os
import re
import subprocess
import sys

# The level table's columns that need no bot: level ... hammer.
FIGURE_COLUMNS = 17


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"readme-tables: {' '.join(command)} exited {done.returncode}: {done.stderr.strip()}")
    return done.stdout


def blocks(readme):
    found = {}
    for m in re.finditer(r"<!-- generated: (\w+) -->\n(.*?)<!-- end: \1 -->", readme, re.S):
        found[m.group(1)] = (m.start(2), m.end(2), m.group(2).strip("\n"))
    return found


def split_report(report):
    table = "\n".join(line for line in report.splitlines() if line.startswith("|"))
    curve = report[report.find("```"):].strip("\n") if "```" in report else ""
    return table, curve


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--socketfall", default="build/release/app/socketfall")
    parser.add_argument("--level-check", default="build/release/app/level_check")
    parser.add_argument("--readme", default=os.path.join(os.path.dirname(__file__), "..", "README.md"))
    parser.add_argument("--check", action="store_true", help="exit 1 when the README differs, naming what")
    parser.add_argument("--report", metavar="FILE",
                        help="the output of a level_check --report --markdown already run, instead of running it")
    parser.add_argument("--figures-only", action="store_true",
                        help="the level table's file and search columns only (no bot runs)")
    args = parser.parse_args()

    with open(args.readme, encoding="utf-8") as f:
        readme = f.read()
    found = blocks(readme)
    for name in ("options", "levels", "curve"):
        if name not in found:
            sys.exit(f"readme-tables: README.md has no '<!-- generated: {name} -->' block")

    wanted = {"options": run([args.socketfall, "--help=markdown"]).strip("\n")}
    people = ["--people", "0"] if args.figures_only else []
    if args.report:
        with open(args.report, encoding="utf-8") as f:
            report = f.read()
    else:
        report = run([args.level_check, "--report", "--markdown"] + people)
    wanted["levels"], wanted["curve"] = split_report(report)
    if args.figures_only:
        del wanted["curve"]

    differences = []
    for name, text in wanted.items():
        have = found[name][2]
        if name == "levels" and args.figures_only:
            have_rows, want_rows = have.splitlines(), text.splitlines()
            if len(have_rows) != len(want_rows):
                differences.append(f"levels: {len(have_rows) - 2} rows in the README, {len(want_rows) - 2} levels")
            for h, w in zip(have_rows, want_rows):
                if cells(h)[:FIGURE_COLUMNS] != cells(w)[:FIGURE_COLUMNS]:
                    differences.append(f"levels: README  {h[:120]}\n        now     {w[:120]}")
        elif have != text:
            have_lines, want_lines = have.splitlines(), text.splitlines()
            for i in range(max(len(have_lines), len(want_lines))):
                h = have_lines[i] if i < len(have_lines) else "(nothing)"
                w = want_lines[i] if i < len(want_lines) else "(nothing)"
                if h != w:
                    differences.append(f"{name}: line {i + 1}\n  README  {h[:150]}\n  now     {w[:150]}")
                    break

    if args.check:
        for difference in differences:
            print(difference)
        if differences:
            print(f"readme-tables: {len(differences)} difference(s); scripts/readme-tables.py rewrites the README")
            return 1
        print("readme-tables: the README's generated tables are current")
        return 0

    # Rewrite from the end, so the earlier blocks' offsets still hold.
    for name in sorted(wanted, key=lambda n: found[n][0], reverse=True):
        if args.figures_only and name == "levels":
            continue
        start, end, _ = found[name]
        readme = readme[:start] + "\n" + wanted[name] + "\n\n" + readme[end:]
    with open(args.readme, "w", encoding="utf-8") as f:
        f.write(readme)
    print("readme-tables: README.md rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main())
