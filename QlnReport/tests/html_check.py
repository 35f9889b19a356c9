"""Independent check of a filled HTML report against its template.

  html_check.py TEMPLATE REPORT COPIES

The report must read with Python's own HTML parser into the template's
element structure: the elements outside report tags, in order, with the
content of each generic group repeated COPIES times and the group markers
gone. Every picture the report names must lie beside it and decode with
Pillow. Prints "OK" or the first difference and exits 1.
"""
import os
import sys
from html.parser import HTMLParser

from PIL import Image

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Structure(HTMLParser):
    """Start and end tags outside tvxrepsit elements; group markers as such."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.items = []
        self.pictures = []
        self.inside_tag = 0
        self.stack = []
        self.balanced = True

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.pictures.extend(v for k, v in attrs if k == "src")
        if tag == "tvxrepsit":
            self.inside_tag += 1
            return
        if tag not in VOID:
            self.stack.append(tag)
        if not self.inside_tag:
            self.items.append("<" + tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag == "tvxrepsit":
            self.inside_tag -= 1
            return
        if tag in VOID:
            return
        if not self.stack or self.stack.pop() != tag:
            self.balanced = False
        if not self.inside_tag:
            self.items.append("/" + tag)


def parse(path):
    parser = Structure()
    with open(path, encoding="utf-8") as f:
        parser.feed(f.read())
    parser.close()
    return parser


def expand_groups(items, copies):
    out, group = [], None
    for item in items:
        if item == "<tvxrepgroup":
            group = []
        elif item == "/tvxrepgroup":
            out.extend(group * copies)
            group = None
        elif group is not None:
            group.append(item)
        else:
            out.append(item)
    return out


def main():
    template, report, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
    expected = expand_groups(parse(template).items, copies)
    got = parse(report)
    if not got.balanced or got.stack:
        print("unbalanced elements in the report")
        return 1
    if got.items != expected:
        print("structure differs:\n expected %s\n got      %s" % (expected, got.items))
        return 1
    folder = os.path.dirname(os.path.abspath(report))
    for src in got.pictures:
        path = os.path.join(folder, src)
        if os.path.basename(src) != src or not os.path.isfile(path):
            print("picture not beside the report: %s" % src)
            return 1
        with Image.open(path) as image:
            image.load()
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
