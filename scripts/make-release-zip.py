#!/usr/bin/env python3
"""Writes the release archive: OUTDIR/Quenbrook-VERSION.zip with
  Quenbrook.exe   the program as given
  使用说明.txt     the README's user guide (between its user-guide markers) as plain text,
                  UTF-8 with a byte-order mark and CRLF line ends, for Notepad on every Windows
  SHA256SUMS      the SHA-256 of the two files above, as sha256sum writes them

The archive has fixed times and order, so the same inputs give the same archive. Its Chinese file
name is stored in code page 936 (what Windows' own zip folder reads on a Chinese system, Windows 7
included) and once more in UTF-8 in the Info-ZIP Unicode path field (what 7-Zip and unzip read).

Usage: make-release-zip.py EXE README VERSION OUTDIR     prints the archive's path
"""
import hashlib
import re
import struct
import sys
import zipfile
import zlib
from pathlib import Path

GUIDE_NAME = "使用说明.txt"
BEGIN = re.compile(r"^<!-- user-guide:begin\b.*-->$")
END = "<!-- user-guide:end -->"
FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def user_guide(readme_text):
    lines = readme_text.splitlines()
    starts = [i for i, line in enumerate(lines) if BEGIN.match(line)]
    ends = [i for i, line in enumerate(lines) if line == END]
    if len(starts) != 1 or len(ends) != 1 or ends[0] <= starts[0]:
        raise SystemExit("README: exactly one user-guide:begin marker and one user-guide:end after it are needed")
    return lines[starts[0] + 1:ends[0]]


def plain_text(markdown_lines):
    """The Markdown of the guide as a reader of a .txt file wants it: no markup characters."""
    out = []
    for line in markdown_lines:
        if re.match(r"^\|(\s*-+\s*\|)+$", line):
            continue  # a table's rule row
        if line.startswith("|") and line.endswith("|"):
            line = " | ".join(cell.strip() for cell in line[1:-1].split("|"))
        heading = re.match(r"^(#+)\s+(.*)$", line)
        if heading:
            text = heading.group(2)
            line = text + "\n" + ("=" if len(heading.group(1)) <= 2 else "-") * 40
        line = line.replace("**", "").replace("`", "")
        line = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", line)
        out.append(line)
    while out and not out[0].strip():
        out.pop(0)
    while out and not out[-1].strip():
        out.pop()
    return "\n".join(out) + "\n"


def windows_text(text):
    return b"\xef\xbb\xbf" + text.replace("\n", "\r\n").encode("utf-8")


class Cp936Name(zipfile.ZipInfo):
    """A member whose name is stored in code page 936, without the UTF-8 flag."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits & ~0x800


def member(name, data):
    info = Cp936Name(name, FIXED_TIME) if not name.isascii() else zipfile.ZipInfo(name, FIXED_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no Unix permissions to carry
    info.external_attr = 0x20  # the archive bit, as Windows' own zip folder writes it
    if not name.isascii():
        local = name.encode("gbk")
        utf8 = name.encode("utf-8")
        body = struct.pack("<BI", 1, zlib.crc32(local)) + utf8
        info.extra = struct.pack("<HH", 0x7075, len(body)) + body
    return info, data


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip())
        return 2
    exe_path, readme_path, version, out_dir = sys.argv[1:]
    exe = Path(exe_path).read_bytes()
    guide = windows_text(plain_text(user_guide(Path(readme_path).read_text(encoding="utf-8"))))
    sums = "".join("%s  %s\n" % (hashlib.sha256(data).hexdigest(), name)
                   for name, data in (("Quenbrook.exe", exe), (GUIDE_NAME, guide))).encode("utf-8")
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    archive = out / ("Quenbrook-%s.zip" % version)
    with zipfile.ZipFile(archive, "w") as z:
        for name, data in (("Quenbrook.exe", exe), (GUIDE_NAME, guide), ("SHA256SUMS", sums)):
            info, payload = member(name, data)
            z.writestr(info, payload)
    print(archive)
    return 0


if __name__ == "__main__":
    sys.exit(main())
