#!/usr/bin/env python3
"""Holds the source layout that the compiler alone cannot hold.

- Outside src/platform no file includes Qt, SDL, X11, libcdio, libheif, libwebp or exiv2
  headers (all but Qt sit on the system's default include path, so the build would not notice).
- Inside src/platform, each back end keeps its system's headers: Qt, SDL, X11, libcdio, libheif,
  libwebp, exiv2 and POSIX-only headers in src/platform/qt, and the Win32 headers in
  src/platform/win32/windows_api.h alone (which reads every public header before them, so no
  Win32 macro renames our names); src/platform/common includes neither.
- Outside src/platform, only the platform's public headers (src/platform/include/platform/) are
  included.
- The folders under src/ depend one way: no include cycle between them, and no folder but the
  host includes the host.

Prints the folders from the bottom up and exits 1 with one line per fault.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
PUBLIC_PLATFORM = SRC / "platform" / "include" / "platform"
FORBIDDEN = re.compile(r'^\s*#\s*include\s*<(Q[A-Za-z]|SDL|X11/|cdio/|libheif/|webp/|exiv2/)')
WIN32_HEADERS = re.compile(r'^\s*#\s*include\s*<(windows|winbase|wingdi|winuser|mmsystem|shellapi|shlobj|wincodec|commctrl|commdlg|objbase|combaseapi|shobjidl|winres)\.h>', re.I)
POSIX_HEADERS = re.compile(r'^\s*#\s*include\s*<(unistd|fcntl|dirent|pwd|poll|iconv|signal)\.h|^\s*#\s*include\s*<sys/')
WINDOWS_API = SRC / "platform" / "win32" / "windows_api.h"
LOCAL = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]+)"')


def sources():
    for path in sorted(SRC.rglob("*")):
        if path.suffix in (".cpp", ".h", ".c", ".hpp"):
            yield path


def folder_of(path):
    return path.relative_to(SRC).parts[0]


def main():
    folders = sorted(p.name for p in SRC.iterdir() if p.is_dir())
    edges = {f: set() for f in folders}
    faults = []
    for path in sources():
        folder = folder_of(path)
        rel = path.relative_to(ROOT)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            backend = path.relative_to(SRC).parts[1] if folder == "platform" else ""
            if WIN32_HEADERS.match(line) and path != WINDOWS_API:
                faults.append(f"{rel}:{number}: only {WINDOWS_API.relative_to(ROOT)} includes {line.strip()}")
            if backend in ("win32", "common") and (FORBIDDEN.match(line) or POSIX_HEADERS.match(line)):
                faults.append(f"{rel}:{number}: {line.strip()} belongs to the Linux back end (src/platform/qt)")
            if folder != "platform" and FORBIDDEN.match(line):
                faults.append(f"{rel}:{number}: only src/platform may include {line.strip()}")
            match = LOCAL.match(line)
            if not match or match.group(1) not in edges:
                continue
            target, header = match.groups()
            if folder != "platform" and target == "platform" and not (PUBLIC_PLATFORM / header).is_file():
                faults.append(f"{rel}:{number}: platform/{header} is internal to the platform layer")
            if target != folder:
                edges[folder].add(target)
                if target == "host":
                    faults.append(f"{rel}:{number}: only the host itself includes host/ headers")

    order, state = [], {}

    def visit(folder, trail):
        if state.get(folder) == "done":
            return
        if state.get(folder) == "open":
            cycle = trail[trail.index(folder):] + [folder]
            faults.append("include cycle between folders: " + " -> ".join(cycle))
            return
        state[folder] = "open"
        for target in sorted(edges[folder]):
            visit(target, trail + [folder])
        state[folder] = "done"
        order.append(folder)

    for folder in folders:
        visit(folder, [])

    print("folders from the bottom up: " + " < ".join(order))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
