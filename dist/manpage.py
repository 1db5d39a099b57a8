#!/usr/bin/env python3
"""Writes the game's manual page (roff, gzip-compressed) from what the program's --help prints,
so that the page lists exactly the options and script commands of the build.

    manpage.py PROGRAM VERSION OUT.6.gz

--help's shape: a "Usage: NAME ..." line, then sections that start with an unindented line
ending in ':' (an optional parenthesis before the colon is the section's note); in a section, a
line "  -x, --name ARG   text" is an entry, a more deeply indented line continues the entry
before it, and other indented lines are shown as they stand.
"""
import gzip
import re
import subprocess
import sys

ENTRY = re.compile(r"^  (-\S+(?: [^ ]+)?)\s{2,}(\S.*)$")
HEADER = re.compile(r"^(\S[^(:]*?)\s*(?:\((.*)\))?:$")


def roff(text):
    """Escapes a line of text for roff: backslashes, hyphens and a leading control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def entry_head(spec):
    """'--name ARG' as bold option and italic argument."""
    name, _, arg = spec.partition(" ")
    head = "\\fB" + roff(name) + "\\fR"
    return head + (" \\fI" + roff(arg) + "\\fR" if arg else "")


def page(program, version, help_text):
    lines = help_text.splitlines()
    usage = lines[0] if lines else ""
    m = re.match(r"^Usage:\s+(\S+)\s*(.*)$", usage)
    name, args = (m.group(1), m.group(2)) if m else (program, "[options]")
    out = [
        '.TH %s 6 "" "%s %s" "Games"' % (name.upper(), name, version),
        ".SH NAME",
        roff(name) + " \\- Sweet Cafe, a children's dress\\-up and cooking game",
        ".SH SYNOPSIS",
        "\\fB%s\\fR %s" % (roff(name), roff(args)),
        ".SH DESCRIPTION",
        "The player looks after one of three girls who runs a little caf\\['e]: she makes the girl up, "
        "dresses her, prepares tea, a sandwich and an ice cream, and shows her off in a last scene "
        "where a photo can be saved. Without options the game opens a window showing a small phone "
        "in portrait.",
    ]
    mode = None  # "entry" after an option's line, "literal" inside a block shown as it stands
    for line in lines[1:]:
        if not line.strip():
            continue
        h = HEADER.match(line)
        e = ENTRY.match(line)
        if mode == "literal" and (h or e):
            out.append(".fi")
            mode = None
        if h and not line.startswith(" "):
            out.append('.SH "%s"' % roff(h.group(1).upper()))
            if h.group(2):
                out.append(".PP")
                out.append(roff(h.group(2)[0].upper() + h.group(2)[1:] + "."))
            mode = None
        elif e:
            out += [".TP", entry_head(e.group(1)), roff(e.group(2))]
            mode = "entry"
        elif mode == "entry" and line.startswith("      "):
            out.append(roff(line.strip()))
        else:
            if mode != "literal":
                out += [".PP", ".nf"]
                mode = "literal"
            out.append(roff(line.strip()))
    if mode == "literal":
        out.append(".fi")
    out += [
        ".SH FILES",
        ".TP",
        "\\fI/usr/share/sweet\\-cafe\\fR",
        "The game's pictures, sounds and configuration: \\fIshare/sweet\\-cafe\\fR beside the program's "
        "\\fIbin\\fR folder, wherever the game was installed.",
        ".TP",
        "\\fI$XDG_PICTURES_DIR\\fR, else \\fI~/Pictures\\fR",
        "Where a saved photo goes, in its folder \\fISweet Cafe\\fR (with \\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR: \\fIDIR/Pictures\\fR).",
    ]
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: manpage.py PROGRAM VERSION OUT.6.gz")
    program, version, target = sys.argv[1:]
    run = subprocess.run([program, "--help"], capture_output=True, text=True, check=False)
    if run.returncode != 0 or not run.stdout.startswith("Usage:"):
        sys.exit("%s --help failed (status %d):\n%s" % (program, run.returncode, run.stderr))
    text = page(program, version, run.stdout)
    # No name or time in the gzip header: the same help gives the same file.
    with open(target, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as z:
        z.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
