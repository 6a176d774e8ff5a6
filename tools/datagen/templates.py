"""What the template generators share: the JSON form of a template and the write-or-check of their outputs."""

import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def dump(node):
    """A template as JSON, with lists of numbers on one line as the hand-written templates have them."""
    text = json.dumps(node, indent=2, ensure_ascii=False)
    return re.sub(r"\[\s+([-0-9.,\s]+?)\s+\]", lambda m: "[" + ", ".join(m.group(1).split()).replace(",,", ",") + "]",
                  text) + "\n"


def sync(outputs, what, script):
    """Writes each (file, text) of `outputs` that differs; with --check only names the stale ones.

    Returns the process status: 1 when --check found a stale file, else 0."""
    check = "--check" in sys.argv[1:]
    stale = []
    for file, body in outputs:
        current = None
        if os.path.exists(file):
            with open(file, encoding="utf-8") as f:
                current = f.read()
        if current == body:
            continue
        if check:
            stale.append(os.path.relpath(file, ROOT))
            continue
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, "w", encoding="utf-8") as f:
            f.write(body)
    if stale:
        print(f"stale {what} (run tools/datagen/{script}):", *stale, sep="\n  ")
        return 1
    return 0
