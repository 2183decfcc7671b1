#!/usr/bin/env python3
"""doc-section.py NAME FILE: puts FILE into docs/benchmarks.md between the
markers <!-- NAME --> and <!-- /NAME -->, replacing only what stood there, or
appends it with its markers when the section is new."""
import pathlib
import re
import sys

name, source = sys.argv[1], pathlib.Path(sys.argv[2])
doc = pathlib.Path(__file__).resolve().parent.parent / "docs" / "benchmarks.md"
body = source.read_text().rstrip("\n")
section = f"<!-- {name} -->\n{body}\n<!-- /{name} -->"
text = doc.read_text() if doc.exists() else "# Benchmarks\n\nFigures measured by `make bench` (`bench/run.sh`).\n"
pattern = re.compile(rf"<!-- {re.escape(name)} -->.*?<!-- /{re.escape(name)} -->", re.S)
if pattern.search(text):
    text = pattern.sub(lambda _: section, text, count=1)
else:
    text = text.rstrip("\n") + "\n\n" + section + "\n"
doc.write_text(text)
print(f"{doc.relative_to(doc.parent.parent)}: section {name} written")
