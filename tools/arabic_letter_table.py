#!/usr/bin/env python3
"""Writes assets/language/characters.json, the Arabic letter table of the text shaper, from
the Unicode character database: for every letter with contextual presentation forms its
plain form, initial, medial and final forms, the letters that never join the next one, and
the obligatory two-letter ligatures (lam with an alef) with their isolated and final forms.

Letters without an initial (and medial) form do not join the next letter: their "initial"
is the isolated presentation form and their "medial" is the final form.

Usage: python3 tools/arabic_letter_table.py [output path]
"""
import json
import sys
import unicodedata

BLOCKS = [(0xFB50, 0xFDFF), (0xFE70, 0xFEFF)]


def presentation_forms():
    forms = {}
    for lo, hi in BLOCKS:
        for cp in range(lo, hi + 1):
            ch = chr(cp)
            decomposition = unicodedata.decomposition(ch)
            if not decomposition.startswith("<"):
                continue
            tag, _, rest = decomposition.partition(" ")
            parts = rest.split()
            if len(parts) != 1:
                continue  # ligatures
            base = chr(int(parts[0], 16))
            if not (0x0620 <= ord(base) <= 0x06FF):
                continue
            if unicodedata.category(base) != "Lo":
                continue
            kind = tag.strip("<>")
            # keep the first form found for each kind (the main Arabic block comes last
            # in BLOCKS, so prefer it by letting it overwrite)
            if lo == 0xFE70 or kind not in forms.get(base, {}):
                forms.setdefault(base, {})[kind] = ch
    return forms


def ligatures():
    """Two-letter ligatures of the basic presentation block: "first second isolated final"."""
    found = {}
    for cp in range(0xFE70, 0xFF00):
        ch = chr(cp)
        tag, _, rest = unicodedata.decomposition(ch).partition(" ")
        parts = rest.split()
        if len(parts) != 2 or tag not in ("<isolated>", "<final>"):
            continue
        pair = tuple(chr(int(p, 16)) for p in parts)
        if not all(0x0620 <= ord(c) <= 0x06FF and unicodedata.category(c) == "Lo" for c in pair):
            continue
        found.setdefault(pair, {})[tag.strip("<>")] = ch
    return [" ".join([a, b, f["isolated"], f["final"]])
            for (a, b), f in sorted(found.items()) if "isolated" in f and "final" in f]


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else "assets/language/characters.json"
    forms = presentation_forms()
    letters = []
    breakers = []
    for base in sorted(forms):
        f = forms[base]
        if "isolated" not in f:
            continue
        isolated = f["isolated"]
        final = f.get("final", isolated)
        if "initial" in f:
            initial = f["initial"]
            medial = f.get("medial", initial)
        else:
            initial = isolated
            medial = final
            breakers.append(base)
        letters.append(" ".join([base, initial, medial, final]))
    table = {
        "unicode": letters,
        "connectionBreakers": breakers,
        "ligatures": ligatures(),
        "arabicNumbers": [chr(0x0660 + i) for i in range(10)],
        "persianNumbers": [chr(0x06F0 + i) for i in range(10)],
    }
    with open(out_path, "w", encoding="utf-8") as fh:
        json.dump(table, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


if __name__ == "__main__":
    main()
