#!/usr/bin/env python3
"""Checks a release archive made by scripts/make-release-zip.py: exactly Quenbrook.exe, 使用说明.txt
and SHA256SUMS, in that order; the guide as Windows' Notepad wants it; SHA256SUMS naming both other
files with their true checksums; with EXE given, the archive's program is that file byte for byte.

Usage: check_zip.py ZIP [EXE]      exit status 0 when every check passes.
"""
import hashlib
import re
import struct
import sys
import zipfile
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))
from check_resources import Checks  # noqa: E402  (the same PASS/FAIL lines)

GUIDE = "使用说明.txt"


def unicode_path(info):
    """The UTF-8 name of the Info-ZIP Unicode path field and the CRC it is tied to, or None."""
    extra = info.extra
    while len(extra) >= 4:
        tag, size = struct.unpack_from("<HH", extra)
        if tag == 0x7075 and size >= 5:
            version, crc = struct.unpack_from("<BI", extra, 4)
            return version, crc, extra[9:4 + size].decode("utf-8")
        extra = extra[4 + size:]
    return None


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip())
        return 2
    c = Checks()
    # Names without the UTF-8 flag are in code page 936, as a Chinese Windows reads them.
    with zipfile.ZipFile(sys.argv[1], metadata_encoding="gbk") as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        c.expect("exactly Quenbrook.exe, %s and SHA256SUMS" % GUIDE,
                 names == ["Quenbrook.exe", GUIDE, "SHA256SUMS"], repr(names))
        c.expect("every member's CRC holds", z.testzip() is None)
        data = {name: z.read(name) for name in names}
    guide_info = next((i for i in infos if i.filename == GUIDE), None)
    if guide_info:
        c.expect(GUIDE + ": name in code page 936, no UTF-8 flag", not guide_info.flag_bits & 0x800)
        field = unicode_path(guide_info)
        c.expect(GUIDE + ": the Unicode path field names it in UTF-8",
                 field == (1, zlib.crc32(GUIDE.encode("gbk")), GUIDE), repr(field))

    exe = data.get("Quenbrook.exe", b"")
    c.expect("Quenbrook.exe is a PE program", exe[:2] == b"MZ" and len(exe) > 0x40)
    if len(sys.argv) == 3:
        with open(sys.argv[2], "rb") as f:
            c.expect("Quenbrook.exe is %s byte for byte" % sys.argv[2], f.read() == exe)

    guide = data.get(GUIDE, b"")
    c.expect(GUIDE + ": UTF-8 with a byte-order mark", guide.startswith(b"\xef\xbb\xbf"))
    c.expect(GUIDE + ": every line ends in CRLF",
             guide.endswith(b"\r\n") and guide.count(b"\n") == guide.count(b"\r\n") == guide.count(b"\r"))
    try:
        text = guide[3:].decode("utf-8")
    except UnicodeDecodeError as e:
        c.expect(GUIDE + ": valid UTF-8", False, str(e))
        text = ""
    for needle in ("使用说明", "在 Windows 上使用", "Using it on Windows", "开机自启动",
                   "certutil -hashfile Quenbrook.exe SHA256"):
        c.expect(GUIDE + ": holds \"%s\"" % needle, needle in text)
    c.expect(GUIDE + ": no Markdown marks or HTML comments left",
             not re.search(r"`|\*\*|<!--|\]\(", text))
    c.expect(GUIDE + ": nothing of the README past the guide", "scripts/test.sh" not in text)

    sums = data.get("SHA256SUMS", b"").decode("utf-8", "replace")
    listed = {}
    for line in sums.splitlines():
        m = re.match(r"^([0-9a-f]{64})  (.+)$", line)
        c.expect("SHA256SUMS line in sha256sum's form: " + line, bool(m))
        if m:
            listed[m.group(2)] = m.group(1)
    c.expect("SHA256SUMS names Quenbrook.exe and " + GUIDE,
             sorted(listed) == sorted(["Quenbrook.exe", GUIDE]), repr(sorted(listed)))
    for name, digest in listed.items():
        c.expect("SHA256SUMS: %s's checksum is right" % name,
                 name in data and hashlib.sha256(data[name]).hexdigest() == digest)

    print("%s: %s" % (sys.argv[1], "all checks passed" if not c.failed else "%d checks failed" % c.failed))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
