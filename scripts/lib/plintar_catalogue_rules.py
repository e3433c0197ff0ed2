#!/usr/bin/env python3
"""The rules every catalogue of plintar keeps, beyond "every text translated".

    plintar_catalogue_rules.py TEMPLATE PO...

For each <lang>.po, against the template vkr.pot (which names the source file
of every text):
  - every text of the template has a translation;
  - the printf conversions of a translation are those of its original, in
    the same order (the program refuses any other at run time and would show
    English);
  - a text with an accelerator (&) has exactly one in its translation, and a
    text without one has none ("&&" is a written "&");
  - no two texts of one window take the same accelerator letter;
  - the texts that are stored as written (naming templates, file
    extensions) are kept, and so are the placeholder letters at the head of
    each line of the naming help ("t - ...", "d - ...");
  - a translation equal to its original is a text left in English, unless
    the original is one of the few that every language writes the same way;
  - the About box's texts are not in the template at all: they are never
    translated.
Prints one line per fault and exits 1 when there is any.
"""
import re
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# The texts of one window: the source files whose texts appear together in
# it. A file not named here is a window of its own.
WINDOWS = {
    "the settings window": [
        "config_tool/ui/general_settings_window.cpp",
    ],
}

# Texts that every language writes as English does, and those that one
# language (named as its catalogue is) writes so.
SAME_IN_EVERY_LANGUAGE = {"OK"}
SAME_IN_LANGUAGE = {"fr": {"France"}}

# Written into config.ini and onto the device as they are: naming templates
# ("cn_f_s_dt.DDD") and file extensions ("DDD").
STORED_AS_WRITTEN = re.compile(r"^([A-Za-z_]+\.)?[A-Z0-9]{3}$")

# A line of the naming help: the placeholder letter, then " - ".
HELP_LINE = re.compile(r"^([a-z]) - ")

PRINTF = re.compile(r"%(?:\d+\$)?[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn%]")

# The About box's texts: the namespace about_texts of the settings window.
ABOUT_TEXTS = ROOT / "config_tool/ui/general_settings_window.cpp"


def unquote(text):
    out, i = [], 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a .po or .pot file: (msgid, msgstr, source files, fuzzy)."""
    entries, current, field = [], None, None

    def finish():
        if current and current["msgid"] is not None and not current["obsolete"]:
            entries.append(current)

    def new():
        return {"msgid": None, "msgstr": "", "files": [], "fuzzy": False, "obsolete": False}

    current = new()
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        if not line.strip():
            finish()
            current, field = new(), None
        elif line.startswith("#~"):
            current["obsolete"] = True
        elif line.startswith("#:"):
            current["files"] += [ref.split(":")[0] for ref in line[2:].split()]
        elif line.startswith("#,"):
            current["fuzzy"] |= "fuzzy" in line
        elif line.startswith("#"):
            continue
        elif line.startswith("msgid "):
            field, current["msgid"] = "msgid", unquote(line[7:-1])
        elif line.startswith("msgstr "):
            field, current["msgstr"] = "msgstr", unquote(line[8:-1])
        elif line.startswith('"') and field:
            current[field] += unquote(line[1:-1])
    finish()
    return [e for e in entries if e["msgid"] != ""]


def accelerators(text):
    """The letters after each single "&" ("&&" is a written "&")."""
    return re.findall(r"(?<!&)&(?!&)(.)", text.replace("&&", ""))


def base_letter(letter):
    """The key an accelerator letter is typed with: no case, no accent."""
    decomposed = unicodedata.normalize("NFD", letter.casefold())
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def window_of(files):
    for window, sources in WINDOWS.items():
        if any(f in sources for f in files):
            return window
    return "the texts of " + files[0] if files else "texts of no file"


def about_texts():
    block = re.search(r"^namespace about_texts \{$(.*?)^\}", ABOUT_TEXTS.read_text(encoding="utf-8"), re.M | re.S)
    return re.findall(r'"((?:[^"\\]|\\.)*)"', block.group(1))


def check(template, catalogue):
    faults = []
    name = Path(catalogue).name
    translations = {e["msgid"]: e for e in read_po(catalogue)}
    taken = {}  # window -> letter -> original
    for entry in read_po(template):
        original = entry["msgid"]
        shown = original.replace("\n", "\\n")
        found = translations.get(original)
        if not found or not found["msgstr"] or found["fuzzy"]:
            faults.append(f"{name}: not translated: \"{shown}\"")
            continue
        text = found["msgstr"]
        if PRINTF.findall(text) != PRINTF.findall(original):
            faults.append(
                f"{name}: placeholders {PRINTF.findall(text)} instead of {PRINTF.findall(original)}: \"{shown}\""
            )
        if STORED_AS_WRITTEN.match(original):
            if text != original:
                faults.append(f"{name}: stored as written, must stay \"{shown}\": \"{text}\"")
            continue
        same = SAME_IN_EVERY_LANGUAGE | SAME_IN_LANGUAGE.get(Path(catalogue).stem, set())
        if text == original and original not in same:
            faults.append(f"{name}: left in English: \"{shown}\"")
        help_letters = [HELP_LINE.match(line) for line in original.split("\n")]
        if all(help_letters):
            kept = [HELP_LINE.match(line) for line in text.split("\n")]
            if [m.group(1) if m else None for m in kept] != [m.group(1) for m in help_letters]:
                faults.append(f"{name}: the placeholder letters of the naming help changed: \"{shown}\"")
        wanted, got = len(accelerators(original)), accelerators(text)
        if len(got) != wanted:
            faults.append(f"{name}: {len(got)} accelerators instead of {wanted}: \"{text}\"")
        for letter in got:
            window = window_of(entry["files"])
            other = taken.setdefault(window, {}).get(base_letter(letter))
            if other:
                faults.append(
                    f"{name}: \"{text}\" and the translation of \"{other}\" share the accelerator "
                    f"'{letter}' in {window}"
                )
            else:
                taken[window][base_letter(letter)] = original
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    template, catalogues = argv[1], argv[2:]
    faults = []
    msgids = {e["msgid"] for e in read_po(template)}
    for text in about_texts():
        if text in msgids:
            faults.append(f"{Path(template).name}: the About box's \"{text}\" is looked up for translation")
    for catalogue in catalogues:
        faults += check(template, catalogue)
    for fault in faults:
        print("FAIL:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
