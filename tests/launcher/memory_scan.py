"""How many copies of a text a running process holds in its memory, as another process of the
same user could read them: every readable mapping of /proc/PID/maps, read through /proc/PID/mem.

A text counts in each of the two forms a program keeps it in: one byte a character (UTF-8 and
Latin-1 agree on Base32) and UTF-16 little-endian (QString and the JavaScript engine).
"""
import os
import re

MAPPING = re.compile(r"^([0-9a-f]+)-([0-9a-f]+) (\S{4}) \S+ \S+ \S+\s*(.*)$")
# Larger mappings are read in pieces; a text across two pieces is still found.
PIECE = 1 << 22


def readable_mappings(pid):
    with open("/proc/{}/maps".format(pid)) as maps:
        for line in maps:
            match = MAPPING.match(line.rstrip("\n"))
            if not match or match[3][0] != "r":
                continue
            name = match[4]
            # The kernel's own pages answer nothing but errors.
            if name in ("[vvar]", "[vsyscall]"):
                continue
            yield int(match[1], 16), int(match[2], 16), name or "[anonymous]"


def forms(text):
    return {"one byte a character": text.encode("latin-1"), "UTF-16": text.encode("utf-16-le")}


def count_copies(pid, texts):
    """For each name in texts ({name: text}): {form: [mapping name of each copy]}. Never holds
    more than a piece of memory at once, and never says the texts."""
    needles = {(name, form): pattern for name, text in texts.items()
               for form, pattern in forms(text).items()}
    found = {name: {form: [] for form in forms("")} for name in texts}
    overlap = max(len(pattern) for pattern in needles.values()) - 1
    with open("/proc/{}/mem".format(pid), "rb", buffering=0) as memory:
        for start, end, mapping in readable_mappings(pid):
            tail = b""
            at = start
            while at < end:
                size = min(PIECE, end - at)
                try:
                    memory.seek(at)
                    chunk = memory.read(size)
                except (OSError, ValueError):
                    break  # unmapped since the list was read, or not readable after all
                data = tail + chunk
                for (name, form), pattern in needles.items():
                    offset = data.find(pattern)
                    while offset != -1:
                        # A copy that started in the tail was already counted with it.
                        if offset + len(pattern) > len(tail):
                            found[name][form].append(mapping)
                        offset = data.find(pattern, offset + 1)
                tail = data[-overlap:] if overlap else b""
                at += size
    return found


def total(found_for_one):
    return sum(len(places) for places in found_for_one.values())


def describe(found_for_one):
    """Where the copies are, by form and mapping: never the text itself."""
    parts = []
    for form, places in found_for_one.items():
        if places:
            counted = {}
            for place in places:
                counted[place] = counted.get(place, 0) + 1
            parts.append("{} as {} ({})".format(len(places), form, ", ".join(
                "{} in {}".format(n, place) for place, n in sorted(counted.items()))))
    return "; ".join(parts) if parts else "none"


def loaded_libraries(pid):
    """The file names of the shared objects mapped into the process."""
    return {os.path.basename(name) for _, _, name in readable_mappings(pid) if ".so" in name}
