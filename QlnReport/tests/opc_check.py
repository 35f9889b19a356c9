#!/usr/bin/python3
"""Checks Office Open XML packages as a second reader would.

For each package given: entry names are unique; every XML part and
relationship part is well-formed; relationship ids are unique per
relationship part; every internal relationship target is an entry of the
package; every part is typed by a Default (extension) or Override (part
name) entry of [Content_Types].xml, and every Override names a part that
exists. Embedded workbooks (.xlsx entries) are checked the same way.

Prints one line per problem and exits 1 when there was any.
Standard library only.
"""

import io
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

CT_NS = "{http://schemas.openxmlformats.org/package/2006/content-types}"
REL_NS = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def rels_source_folder(rels_name):
    # a/b/_rels/c.xml.rels describes a/b/c.xml; _rels/.rels the package.
    folder = posixpath.dirname(posixpath.dirname(rels_name))
    return folder


def check_package(label, data):
    problems = []
    try:
        archive = zipfile.ZipFile(io.BytesIO(data))
    except zipfile.BadZipFile as e:
        return ["%s: not a zip archive (%s)" % (label, e)]
    names = [info.filename for info in archive.infolist()]
    seen = set()
    for name in names:
        if name in seen:
            problems.append("%s: entry %s is stored twice" % (label, name))
        seen.add(name)
    parts = [n for n in names if not n.endswith("/")]
    present = set(parts)

    trees = {}
    for name in parts:
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                trees[name] = ET.fromstring(archive.read(name))
            except ET.ParseError as e:
                problems.append("%s: %s is not well-formed XML (%s)" % (label, name, e))

    types = trees.get("[Content_Types].xml")
    if types is None:
        problems.append("%s: [Content_Types].xml is missing" % label)
    else:
        defaults = set()
        overrides = set()
        for entry in types:
            if entry.tag == CT_NS + "Default":
                defaults.add(entry.get("Extension", "").lower())
                if not entry.get("ContentType"):
                    problems.append("%s: Default %s has no content type" % (label, entry.get("Extension")))
            elif entry.tag == CT_NS + "Override":
                part = entry.get("PartName", "")
                if not part.startswith("/"):
                    problems.append("%s: Override part name %s does not begin with /" % (label, part))
                part = part.lstrip("/")
                if part in overrides:
                    problems.append("%s: Override for %s is given twice" % (label, part))
                overrides.add(part)
                if part not in present:
                    problems.append("%s: Override names the missing part %s" % (label, part))
        for name in parts:
            if name == "[Content_Types].xml":
                continue
            base = posixpath.basename(name)
            extension = base.rsplit(".", 1)[1].lower() if "." in base else ""
            if name not in overrides and extension not in defaults:
                problems.append("%s: part %s has no content type" % (label, name))

    for name, tree in trees.items():
        if not name.endswith(".rels"):
            continue
        ids = set()
        folder = rels_source_folder(name)
        for rel in tree:
            if rel.tag != REL_NS + "Relationship":
                continue
            rid = rel.get("Id", "")
            if rid in ids:
                problems.append("%s: %s uses the id %s twice" % (label, name, rid))
            ids.add(rid)
            if rel.get("TargetMode") == "External":
                continue
            target = rel.get("Target", "").replace("%20", " ")
            if target.startswith("/"):
                resolved = target.lstrip("/")
            else:
                resolved = posixpath.normpath(posixpath.join(folder, target))
            if resolved not in present:
                problems.append("%s: %s: %s targets the missing part %s" % (label, name, rid, resolved))

    for name in parts:
        if name.lower().endswith(".xlsx"):
            problems.extend(check_package("%s!%s" % (label, name), archive.read(name)))
    return problems


def main(argv):
    if len(argv) < 2:
        print("usage: opc_check.py PACKAGE...")
        return 2
    problems = []
    for path in argv[1:]:
        with open(path, "rb") as f:
            problems.extend(check_package(path, f.read()))
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
