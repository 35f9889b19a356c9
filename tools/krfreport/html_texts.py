#!/usr/bin/env python3
"""Prints what an HTML page shows as a browser's parser reads it: a line
"elements: NAMES" with the names of all elements the page holds, sorted,
then for every run of text "PARENT/ELEMENT: TEXT" (the two elements it
stands in, character references turned into their characters) and for
every picture "img: SRC". A name from a file that became markup shows as an
element of its own and splits the text it stood in.

    html_texts.py PAGE.html
"""
import sys
from html.parser import HTMLParser

EMPTY = {"meta", "img", "br", "hr", "link", "input"}


class Texts(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.elements = set()
        self.lines = []

    def handle_starttag(self, tag, attrs):
        self.elements.add(tag)
        if tag == "img":
            self.lines.append("img: " + (dict(attrs).get("src") or ""))
        if tag not in EMPTY:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.elements.add(tag)
        if tag == "img":
            self.lines.append("img: " + (dict(attrs).get("src") or ""))

    def handle_endtag(self, tag):
        if tag in self.open:
            while self.open.pop() != tag:
                pass

    def handle_data(self, data):
        if data.strip() and self.open:
            self.lines.append("/".join(self.open[-2:]) + ": " + data.strip())


texts = Texts()
with open(sys.argv[1], encoding="utf-8") as page:
    texts.feed(page.read())
texts.close()
print("elements: " + " ".join(sorted(texts.elements)))
for line in texts.lines:
    print(line)
