#!/usr/bin/env python3
"""Prints deb822 deb-src stanzas mirroring the Debian 'deb' entries apt is configured with.

Reads sources.list (one-line form) and sources.list.d/*.list|*.sources; keeps only entries
signed by, or served from, the Debian archive, so a third-party repository is never copied.
"""
import pathlib
import sys


def is_debian(uri: str, signed_by: str) -> bool:
    return "debian-archive-keyring" in signed_by or uri.rstrip("/").endswith(
        ("/debian", "/debian-security"))


def one_line_entries(text: str):
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if len(words) < 4 or words[0] != "deb":
            continue
        opts = ""
        if words[1].startswith("["):
            end = next(i for i, w in enumerate(words) if w.endswith("]"))
            opts = " ".join(words[1:end + 1])
            words = [words[0]] + words[end + 1:]
        signed = opts.split("signed-by=", 1)[1].split()[0].rstrip("]") if "signed-by=" in opts else ""
        yield words[1], [words[2]], words[3:], signed


def deb822_entries(text: str):
    for stanza in text.split("\n\n"):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            key, value = line.split(":", 1)
            fields[key.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        for uri in fields.get("uris", "").split():
            yield uri, fields.get("suites", "").split(), fields.get("components", "").split(), \
                fields.get("signed-by", "")


def main(paths):
    seen = set()
    stanzas = []
    for path in map(pathlib.Path, paths):
        files = sorted(path.iterdir()) if path.is_dir() else [path]
        for f in files:
            if not f.is_file() or f.suffix not in (".list", ".sources"):
                continue
            reader = deb822_entries if f.suffix == ".sources" else one_line_entries
            for uri, suites, comps, signed in reader(f.read_text()):
                if not is_debian(uri, signed):
                    continue
                key = (uri, tuple(suites), tuple(comps))
                if key in seen:
                    continue
                seen.add(key)
                stanza = ["Types: deb-src", f"URIs: {uri}", f"Suites: {' '.join(suites)}",
                          f"Components: {' '.join(comps)}"]
                if signed:
                    stanza.append(f"Signed-By: {signed}")
                stanzas.append("\n".join(stanza))
    print("\n\n".join(stanzas))


if __name__ == "__main__":
    main(sys.argv[1:])
