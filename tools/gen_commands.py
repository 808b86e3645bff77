#!/usr/bin/env python3
"""Turns the readable command sources in resources/commands into C++ tables.

  gen_commands.py SOURCE_DIR OUT.cpp

commands.txt gives the command table, menus.txt the built-in menus as the
binary menu bytes, hotkeys.txt the default hot keys. Everything is checked
here so that a typo fails the build instead of showing a wrong menu.
"""
import re
import sys

CATEGORIES = ["File", "Edit", "View", "Insert", "Format", "Tools", "Window and Help",
              "Special Menu Commands"]
# Ids that menus hold without being commands: the empty-submenu placeholder
# and the folder-submenu tag.
MENU_SPECIAL = {1000002000, 1000001000}
MAX_CAPTION = 253

MODIFIERS = {"Shift": 0x01, "Alt": 0x02, "Ctrl": 0x04}
KEYS = {"Backspace": 0x08, "Tab": 0x09, "Clear": 0x0C, "Enter": 0x0D, "Esc": 0x1B, "Space": 0x20,
        "PgUp": 0x21, "PgDn": 0x22, "End": 0x23, "Home": 0x24, "Left": 0x25, "Up": 0x26,
        "Right": 0x27, "Down": 0x28, "Ins": 0x2D, "Del": 0x2E,
        "Num *": 0x6A, "Num +": 0x6B, "Num -": 0x6D, "Num /": 0x6F,
        ";": 0xBA, "=": 0xBB, ",": 0xBC, "-": 0xBD, ".": 0xBE, "/": 0xBF, "`": 0xC0,
        "[": 0xDB, "\\": 0xDC, "]": 0xDD, "'": 0xDE}
for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789":
    KEYS[c] = ord(c)
for n in range(10):
    KEYS["Num %d" % n] = 0x60 + n
for n in range(1, 25):
    KEYS["F%d" % n] = 0x6F + n

errors = []


def fail(where, message):
    errors.append("%s: %s" % (where, message))


def parse_stroke(text, where):
    mods = 0
    rest = text
    while True:
        for name, bit in MODIFIERS.items():
            if rest.startswith(name + "+") and len(rest) > len(name) + 1:
                mods |= bit
                rest = rest[len(name) + 1:]
                break
        else:
            break
    if rest not in KEYS:
        fail(where, "unknown key name %r" % text)
        return 0, 0
    return mods, KEYS[rest]


def parse_key(text, where):
    strokes = [s.strip() for s in text.split(", ")] if ", " in text else [text]
    if len(strokes) > 2:
        fail(where, "more than two strokes")
    mods, vk = parse_stroke(strokes[0], where)
    second = 0
    if len(strokes) == 2:
        m2, second = parse_stroke(strokes[1], where)
        if m2:
            fail(where, "a second stroke takes no modifiers")
    return mods | (vk << 8) | (second << 16)


def cp1252(text, where):
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        fail(where, "caption outside Windows-1252")
        return b"?"


def c_string(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 32:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def read_commands(path):
    commands = {}
    last = 0
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        where = "%s:%d" % (path, n)
        parts = [p.strip() for p in line.split("|", 3)]
        if len(parts) != 4 or not parts[0].isdigit():
            fail(where, "expected 'id | categories | name | hint'")
            continue
        cid = int(parts[0])
        if cid <= last:
            fail(where, "ids must ascend")
        last = cid
        mask = 0
        for c in filter(None, (x.strip() for x in parts[1].split(","))):
            if c not in CATEGORIES:
                fail(where, "unknown category %r" % c)
            else:
                mask |= 1 << CATEGORIES.index(c)
        name, hint = parts[2], parts[3]
        if not hint:
            # A hint the table lacks comes from the menu name.
            hint = name.replace("&&", "\0").replace("&", "").replace("\0", "&").rstrip(".")
        if not hint:
            fail(where, "no hint and no name")
        if name:
            cp1252(name, where)
        cp1252(hint, where)
        commands[cid] = (name, hint, mask)
    return commands


def read_menus(path, commands):
    menus = {}
    current = None
    for n, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        where = "%s:%d" % (path, n)
        m = re.fullmatch(r"\[([A-Z_]+)\]", line)
        if m:
            current = []
            menus[m.group(1)] = current
            continue
        if current is None:
            fail(where, "item before a menu name")
            continue
        indent = len(line) - len(line.lstrip(" "))
        if indent % 2:
            fail(where, "odd indentation")
        text = line.strip()
        m = re.fullmatch(r"(.*) = (\d+)", text)
        caption, cid = (m.group(1), int(m.group(2))) if m else (text, 0)
        if cid and cid not in commands and cid not in MENU_SPECIAL and not 150200 <= cid < 150400:
            fail(where, "unknown command id %d" % cid)
        data = cp1252(caption, where)
        if len(data) > MAX_CAPTION:
            fail(where, "caption longer than %d bytes" % MAX_CAPTION)
        current.append((indent // 2, data, cid, where))
    out = {}
    for name, items in menus.items():
        b = bytearray()
        level = 0
        for i, (depth, data, cid, where) in enumerate(items):
            if depth > level:
                fail(where, "indented deeper than one level")
            while level > depth:
                b.append(0xFF)
                level -= 1
            b.append(len(data))
            b += data
            b += (cid & 0xFFFFFFFF).to_bytes(4, "little")
            if i + 1 < len(items) and items[i + 1][0] == depth + 1:
                b.append(0xFE)
                level += 1
        while level > 0:
            b.append(0xFF)
            level -= 1
        out[name] = bytes(b)
    if "MAIN" not in out:
        fail(path, "no MAIN menu")
    return out


def read_hotkeys(path, commands):
    pairs = []
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        where = "%s:%d" % (path, n)
        m = re.fullmatch(r"(.+) = (\d+)", line)
        if not m:
            fail(where, "expected 'keys = id'")
            continue
        cid = int(m.group(2))
        if cid and cid not in commands:
            fail(where, "unknown command id %d" % cid)
        pairs.append((cid, parse_key(m.group(1), where), m.group(1), where))
    if [p[0] for p in pairs] != sorted(p[0] for p in pairs):
        fail(path, "pairs must be sorted by command")
    keys = [p[1] for p in pairs]
    for p in pairs:
        if keys.count(p[1]) > 1:
            fail(p[3], "key given twice")
    if [p[0] for p in pairs[:3]] != [0, 0, 0]:
        fail(path, "the first three pairs must be the prefixes")
    return pairs


def main():
    src, out = sys.argv[1], sys.argv[2]
    commands = read_commands(src + "/commands.txt")
    menus = read_menus(src + "/menus.txt", commands)
    hotkeys = read_hotkeys(src + "/hotkeys.txt", commands)
    if errors:
        sys.stderr.write("\n".join(errors) + "\n")
        sys.exit(1)
    w = ["// Generated by tools/gen_commands.py from resources/commands; do not edit.",
         '#include "commands/Resources.h"', "", "namespace {",
         "const TCommandInfo kCommands[] = {"]
    for cid, (name, hint, mask) in sorted(commands.items()):
        w.append("    {%d, %s, %s, 0x%02x}," % (cid, c_string(name), c_string(hint), mask))
    w.append("};")
    w.append("const uint32_t kDefaultKeys[] = {")
    w += ["    0x%08x,  // %s" % (p[1], p[2]) for p in hotkeys]
    w.append("};")
    w.append("const int32_t kDefaultKeyCommands[] = {")
    w += ["    %d," % p[0] for p in hotkeys]
    w.append("};")
    w.append("const char* const kDefaultKeyTexts[] = {")
    w += ["    %s," % c_string(p[2]) for p in hotkeys]
    w.append("};")
    for i, (name, data) in enumerate(sorted(menus.items())):
        w.append("const unsigned char kMenu%d[] = {  // %s" % (i, name))
        for j in range(0, len(data), 16):
            w.append("    " + ", ".join("0x%02x" % b for b in data[j:j + 16]) + ",")
        w.append("};")
    w.append("const TMenuResource kMenus[] = {")
    for i, (name, data) in enumerate(sorted(menus.items())):
        w.append('    {"%s", {reinterpret_cast<const char*>(kMenu%d), %d}},' % (name, i, len(data)))
    w.append("};")
    w.append("}  // namespace")
    w.append("")
    w.append("std::span<const TCommandInfo> CommandInfos() { return kCommands; }")
    w.append("std::span<const uint32_t> DefaultHotKeys() { return kDefaultKeys; }")
    w.append("std::span<const int32_t> DefaultHotKeyCommands() { return kDefaultKeyCommands; }")
    w.append("std::span<const char* const> DefaultHotKeyTexts() { return kDefaultKeyTexts; }")
    w.append("std::span<const TMenuResource> MenuResources() { return kMenus; }")
    text = "\n".join(w) + "\n"
    try:
        if open(out, encoding="utf-8").read() == text:
            return
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
