#!/usr/bin/env python3
"""Checks the resources of a built Quenbrook.exe by reading the PE file itself: the version
record, the MAINICON icon group and the manifest; and what the product build makes of it: a
32-bit program, stripped, without a link time, with the PE flags of a modern Windows program, within its size budget.
The shipped 32-bit program cannot be started on every build machine, but its file can always be read.

Usage: check_resources.py Quenbrook.exe      exit status 0 when every check passes.
"""
import re
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

# The shipped program's size may grow past this only by a decision: raise it in the same change.
SIZE_BUDGET = 512_000  # 500 KiB
IMAGE_FILE_MACHINE_I386 = 0x14C
DYNAMIC_BASE, NX_COMPAT, TERMINAL_SERVER_AWARE = 0x40, 0x100, 0x8000


class PE:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, nsections, self.time_stamp = struct.unpack_from("<HHI", data, pe + 4)
        self.symbol_count, = struct.unpack_from("<I", data, pe + 16)
        opt_size, = struct.unpack_from("<H", data, pe + 20)
        opt = pe + 24
        magic, = struct.unpack_from("<H", data, opt)
        self.dll_characteristics, = struct.unpack_from("<H", data, opt + 70)
        dirs = opt + (96 if magic == 0x10B else 112)
        self.rsrc_rva, self.rsrc_size = struct.unpack_from("<II", data, dirs + 2 * 8)
        self.sections = []
        for i in range(nsections):
            s = opt + opt_size + 40 * i
            vsize, vaddr, rawsize, rawptr = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((vaddr, max(vsize, rawsize), rawptr))

    def offset(self, rva):
        for vaddr, size, rawptr in self.sections:
            if vaddr <= rva < vaddr + size:
                return rawptr + rva - vaddr
        raise ValueError("RVA 0x%x outside every section" % rva)

    def resources(self):
        """{type: {name: bytes}} for the first language of every resource."""
        out = {}
        if not self.rsrc_rva:
            return out
        base = self.offset(self.rsrc_rva)
        for rtype, type_off in self._entries(base, 0):
            out[rtype] = {}
            for name, name_off in self._entries(base, type_off):
                lang_entries = self._entries(base, name_off)
                _, leaf = lang_entries[0]
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                out[rtype][name] = self.data[self.offset(rva):self.offset(rva) + size]
        return out

    def _entries(self, base, off):
        named, ids = struct.unpack_from("<HH", self.data, base + off + 12)
        result = []
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + off + 16 + 8 * i)
            if name & 0x80000000:
                so = base + (name & 0x7FFFFFFF)
                length, = struct.unpack_from("<H", self.data, so)
                name = self.data[so + 2:so + 2 + 2 * length].decode("utf-16-le")
            result.append((name, target & 0x7FFFFFFF))
        return result


def version_node(blob, pos):
    """One VS_VERSIONINFO-style node: (key, value bytes, is_text, children, end)."""
    length, value_length, vtype = struct.unpack_from("<HHH", blob, pos)
    end = pos + length
    k = pos + 6
    key_end = k
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[k:key_end].decode("utf-16-le")
    v = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if vtype == 1 else value_length
    value = blob[v:v + value_size]
    c = (v + value_size + 3) & ~3
    children = []
    while c < end:
        child = version_node(blob, c)
        children.append(child)
        c = (child[4] + 3) & ~3
    return key, value, vtype == 1, children, end


class Checks:
    def __init__(self):
        self.failed = 0

    def expect(self, what, ok, detail=""):
        print(("  PASS  " if ok else "  FAIL  ") + what + ("" if ok or not detail else ": " + detail))
        if not ok:
            self.failed += 1


def check_version(c, res):
    blobs = res.get(RT_VERSION, {})
    c.expect("one version record", len(blobs) == 1, "found %d" % len(blobs))
    if not blobs:
        return
    key, fixed, _, children, _ = version_node(next(iter(blobs.values())), 0)
    c.expect("version record key", key == "VS_VERSION_INFO", key)
    sig, _, fms, fls, pms, pls = struct.unpack_from("<IIIIII", fixed, 0)
    c.expect("fixed part signature", sig == 0xFEEF04BD, hex(sig))
    file_version = "%d.%d.%d.%d" % (fms >> 16, fms & 0xFFFF, fls >> 16, fls & 0xFFFF)
    product_version = "%d.%d.%d.%d" % (pms >> 16, pms & 0xFFFF, pls >> 16, pls & 0xFFFF)
    c.expect("FILEVERSION 1.0.0.0", file_version == "1.0.0.0", file_version)
    c.expect("PRODUCTVERSION 1.0.0.0", product_version == "1.0.0.0", product_version)
    blocks = {child[0]: child for child in children}
    tables = blocks.get("StringFileInfo", (None, None, None, [], 0))[3]
    c.expect("one string table, 080404b0", [t[0] for t in tables] == ["080404b0"],
             str([t[0] for t in tables]))
    strings = {}
    for table in tables:
        for name, value, _, _, _ in table[3]:
            strings[name] = value.decode("utf-16-le").rstrip("\0")
    expected = {
        "FileVersion": "1.0.0.0",
        "ProductVersion": "1.0.0.0",
        "ProductName": "Quenbrook",
        "FileDescription": "去除微信保存文件的只读属性",
    }
    c.expect("string table holds exactly the four strings", strings == expected, repr(strings))
    var = blocks.get("VarFileInfo", (None, None, None, [], 0))[3]
    translation = [v[1] for v in var if v[0] == "Translation"]
    c.expect("Translation 0x804, 1200",
             translation == [struct.pack("<HH", 0x804, 1200)], repr(translation))


def check_icon(c, res):
    groups = res.get(RT_GROUP_ICON, {})
    c.expect("icon group MAINICON", "MAINICON" in groups, repr(list(groups)))
    if "MAINICON" not in groups:
        return
    group = groups["MAINICON"]
    _, gtype, count = struct.unpack_from("<HHH", group, 0)
    sizes = []
    for i in range(count):
        w, h, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        sizes.append((w or 256, h or 256, bits))
        image = res.get(RT_ICON, {}).get(icon_id)
        c.expect("icon image %d present, %d bytes" % (icon_id, size),
                 image is not None and len(image) == size)
    c.expect("icons at 16, 32 and 48 px, 32 bits",
             gtype == 1 and sorted(sizes) == [(16, 16, 32), (32, 32, 32), (48, 48, 32)], repr(sizes))


def check_manifest(c, res):
    manifests = res.get(RT_MANIFEST, {})
    c.expect("manifest with id 1", list(manifests) == [1], repr(list(manifests)))
    if 1 not in manifests:
        return
    text = manifests[1].decode("utf-8")
    needles = [
        r'<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>',
        r'<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false</dpiAware>',
        r'<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">unaware</dpiAwareness>',
        r'<gdiScaling xmlns="http://schemas.microsoft.com/SMI/2017/WindowsSettings">true</gdiScaling>',
        r'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
        r'publicKeyToken="6595b64144ccf1df"',
    ]
    for needle in needles:
        c.expect("manifest: " + needle, needle in text)
    ids = set(re.findall(r'<supportedOS Id="(\{[0-9a-f-]+\})"/>', text))
    # Windows 7 to 11; no Vista, which lacks functions the program imports (ChangeWindowMessageFilterEx).
    c.expect("manifest: the four supportedOS Ids, Windows 7 to 11", ids == {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}, repr(sorted(ids)))


def check_build(c, pe, size):
    c.expect("a 32-bit (i686) program", pe.machine == IMAGE_FILE_MACHINE_I386, hex(pe.machine))
    c.expect("stripped: no symbol table", pe.symbol_count == 0,
             "%d symbols" % pe.symbol_count)
    for name, flag in (("dynamic base", DYNAMIC_BASE), ("NX compatible", NX_COMPAT),
                       ("terminal-server aware", TERMINAL_SERVER_AWARE)):
        c.expect("PE flag: " + name, bool(pe.dll_characteristics & flag), hex(pe.dll_characteristics))
    # A time in the header would make every build of one commit a different file.
    c.expect("no link time in the PE header", pe.time_stamp == 0, "time stamp %d" % pe.time_stamp)
    c.expect("size %d bytes within the budget of %d" % (size, SIZE_BUDGET), size <= SIZE_BUDGET)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    pe = PE(data)
    res = pe.resources()
    c = Checks()
    check_build(c, pe, len(data))
    check_version(c, res)
    check_icon(c, res)
    check_manifest(c, res)
    print("%s: %s" % (sys.argv[1], "all checks passed" if not c.failed else
                                   "%d check(s) failed" % c.failed))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
