"""Reading a file that ``add_file`` is given, by the command-line tool's
rules: only a regular file, and only up to the size the tool reads."""

from __future__ import annotations

import os
import stat

from ._errors import KelvoClusterError

#: The most bytes the library takes as one text.
LIBRARY_LIMIT = 720000
#: The most bytes read from one file (UTF-8 shrinks when it is converted).
READ_LIMIT = 4 * LIBRARY_LIMIT


def too_large(name: str, size: int) -> KelvoClusterError:
    return KelvoClusterError(f"{name}: too large ({size} bytes; the library takes texts of up "
                             f"to {LIBRARY_LIMIT} bytes)", "add_file")


def read_regular_file(path: str, name: str) -> bytes:
    """The bytes of the regular file at ``path`` (``name`` is how messages
    call it). A FIFO, a device or a folder is refused without reading, so
    that neither a reader that waits nor one without end is started, and so
    is a file of more than READ_LIMIT bytes (also one that grows while it is
    read). Raises KelvoClusterError: "file NAME open failed!" when it cannot
    be opened, "NAME: not a regular file", "NAME: a folder" or "NAME: too
    large (...)"."""
    flags = os.O_RDONLY | getattr(os, "O_NONBLOCK", 0) | getattr(os, "O_NOCTTY", 0)
    try:
        fd = os.open(path, flags | getattr(os, "O_CLOEXEC", 0))
    except IsADirectoryError as err:
        raise KelvoClusterError(f"{name}: a folder", "add_file") from err
    except OSError as err:
        raise KelvoClusterError(f"file {name} open failed!", "CLUS_AddFile") from err
    try:
        info = os.fstat(fd)
        if stat.S_ISDIR(info.st_mode):
            raise KelvoClusterError(f"{name}: a folder", "add_file")
        if not stat.S_ISREG(info.st_mode):
            raise KelvoClusterError(f"{name}: not a regular file", "add_file")
        if info.st_size > READ_LIMIT:
            raise too_large(name, info.st_size)
        if hasattr(os, "set_blocking"):
            os.set_blocking(fd, True)
        chunks = []
        left = READ_LIMIT + 1
        while left > 0:
            chunk = os.read(fd, min(left, 1 << 20))
            if not chunk:
                break
            chunks.append(chunk)
            left -= len(chunk)
        data = b"".join(chunks)
    except OSError as err:
        raise KelvoClusterError(f"file {name} open failed!", "CLUS_AddFile") from err
    finally:
        os.close(fd)
    if len(data) > READ_LIMIT:
        raise too_large(name, len(data))
    return data
