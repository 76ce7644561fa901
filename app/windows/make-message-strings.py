#!/usr/bin/env python3
"""Writes the string tables of the core's messages for the Windows programs,
one a language, from the texts the other programs read: each message's
number (platform/MessageIds.def, app/common/WindowMessageIds.def), its
source text (app/common/MessageSourceText.cpp) and its translation (app/qt/translations/velmora_<language>.ts). A message
without a finished translation stops the build: it would show as "#<id>".

  make-message-strings.py <source folder> <output folder>
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree

LANGUAGES = {
    "ja": "LANG_JAPANESE, SUBLANG_DEFAULT",
    "ko": "LANG_KOREAN, SUBLANG_DEFAULT",
    "en": "LANG_ENGLISH, SUBLANG_ENGLISH_US",
}


ID_LISTS = [("platform", "MessageIds.def"), ("app", "common", "WindowMessageIds.def")]


def message_numbers(root):
    """Each id's number, the core's and the windows' own: one range of numbers."""
    numbers = {}
    for parts in ID_LISTS:
        text = open(os.path.join(root, *parts), encoding="utf-8").read()
        lines = re.finditer(r"^VELMORA_MESSAGE\((\w+),\s*(\d+),\s*\d+\)", text, re.M)
        for m in lines:
            if m.group(1) in numbers:
                sys.exit(f"{m.group(1)} is listed twice in {' and '.join('/'.join(p) for p in ID_LISTS)}")
            numbers[m.group(1)] = int(m.group(2))
    return numbers


def c_string(literals):
    """The text of adjacent C string literals, written in UTF-8."""
    parts = re.findall(r'"((?:[^"\\]|\\.)*)"', literals)
    raw = "".join(parts).encode("utf-8")
    return raw.decode("unicode_escape").encode("latin-1").decode("utf-8")


def source_texts(root):
    text = open(os.path.join(root, "app", "common", "MessageSourceText.cpp"), encoding="utf-8").read()
    literals = r'QT_TRANSLATE_NOOP\("Message",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)'
    # The core's texts in a switch, the windows' own in a table.
    core = r'case MessageId::(\w+):\s*return\s+' + literals + ';'
    window = r'\{WindowMessageId::(\w+),\s*' + literals + r'\}'
    return {m.group(1): c_string(m.group(2)) for pattern in (core, window) for m in re.finditer(pattern, text)}


def translations(root, language):
    path = os.path.join(root, "app", "qt", "translations", f"velmora_{language}.ts")
    found = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        if context.findtext("name") != "Message":
            continue
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
                continue
            found[message.findtext("source")] = translation.text or ""
    return found


def rc_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def main():
    root, out = sys.argv[1], sys.argv[2]
    numbers = message_numbers(root)
    if not numbers:
        sys.exit("no VELMORA_MESSAGE line in the lists of ids")
    taken = {}
    for name, number in numbers.items():
        if number in taken:
            sys.exit(f"the lists of ids give {number} to both {taken[number]} and {name}")
        taken[number] = name
    sources = source_texts(root)
    unsaid = sorted(set(numbers) - set(sources))
    if unsaid:
        sys.exit(f"no source text in MessageSourceText.cpp for: {', '.join(unsaid)}")
    # A core message written by hand in a window's table would be there twice.
    for language in LANGUAGES:
        hand = os.path.join(root, "app", "windows", f"Strings.{language}.rc")
        for number, line in enumerate(open(hand, encoding="utf-8"), 1):
            if re.match(r"\s*1\d{3},", line):
                sys.exit(f"{hand}:{number}: the core's messages are made from velmora_{language}.ts;"
                         " write the text there and remove this line")
    os.makedirs(out, exist_ok=True)
    for language, tag in LANGUAGES.items():
        texts = translations(root, language)
        lines = []
        missing = []
        for name, number in sorted(numbers.items(), key=lambda item: item[1]):
            text = texts.get(sources[name])
            if not text:
                missing.append(name)
                continue
            lines.append(f"    {number}, {rc_string(text)}  // {name}")
        if missing:
            sys.exit(f"velmora_{language}.ts has no finished translation for: {', '.join(missing)}")
        table = "\n".join([
            f"// The core's messages in {language}, made from velmora_{language}.ts by",
            "// app/windows/make-message-strings.py when the build is configured.",
            "#pragma code_page(65001)",
            "",
            f"LANGUAGE {tag}",
            "STRINGTABLE",
            "BEGIN",
            *lines,
            "END",
            "",
        ])
        target = os.path.join(out, f"MessageStrings.{language}.rc")
        # Written only when it changes, so that nothing is built again for nothing.
        if not os.path.exists(target) or open(target, encoding="utf-8").read() != table:
            with open(target, "w", encoding="utf-8") as f:
                f.write(table)


if __name__ == "__main__":
    main()
