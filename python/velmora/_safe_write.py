"""A file written whole or not at all: the contents go to a temporary file
beside the target (in the same folder, so on the same file system), every
write checked, flushed and synced to the disk, and only then renamed over
the target, whose folder is synced in turn. On any failure (a full disk, a
file-size limit, an interrupt) the temporary file is removed and the
target is left as it was, byte for byte; the error names the target."""

from __future__ import annotations

import errno
import os
import secrets
import stat
from typing import BinaryIO, Callable


def _target_of(path: str) -> str:
    """Where the contents go: the file a symbolic link points to (the link
    stays), which must be a regular file if it exists."""
    target = os.path.realpath(path)
    try:
        mode = os.stat(target).st_mode
    except FileNotFoundError:
        return target
    if stat.S_ISDIR(mode):
        raise IsADirectoryError(errno.EISDIR, "is a folder, not a file", path)
    if not stat.S_ISREG(mode):
        raise OSError(errno.EINVAL, "is not a regular file, which is all a model is written to",
                      path)
    return target


def _open_temporary(target: str) -> tuple:
    """A new file beside target, opened for writing with the mode a new
    target would get (0666 less the umask), or the target's own mode."""
    folder, base = os.path.split(target)
    for _ in range(100):
        temporary = os.path.join(folder, f".{base}.{secrets.token_hex(6)}.tmp")
        try:
            descriptor = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC,
                                 0o666)
        except FileExistsError:
            continue
        return temporary, descriptor
    raise FileExistsError(errno.EEXIST, "no free name for a temporary file beside it", target)


def _sync_folder(folder: str) -> None:
    descriptor = os.open(folder or ".", os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        os.fsync(descriptor)
    finally:
        os.close(descriptor)


def _write_temporary(descriptor: int, target: str,
                     write_contents: Callable[[BinaryIO], None]) -> None:
    with os.fdopen(descriptor, "wb") as stream:
        try:
            os.fchmod(stream.fileno(), stat.S_IMODE(os.stat(target).st_mode))
        except FileNotFoundError:
            pass
        write_contents(stream)
        stream.flush()
        os.fsync(stream.fileno())


def write_file_atomically(path: str, write_contents: Callable[[BinaryIO], None]) -> None:
    """Calls write_contents(stream) on a temporary file and renames it to
    path once it is whole and on the disk. An OSError of the writing comes
    out naming path; whatever else write_contents raises comes out as it
    is. Either way, path is untouched and the temporary file is gone."""
    _replace_atomically(path, lambda temporary, descriptor, target: _write_temporary(
        descriptor, target, write_contents))


def write_path_atomically(path: str, write_path: Callable[[str], None]) -> None:
    """The same for a writer that takes a path: write_path(temporary)
    writes the temporary file beside path, flushes it to the disk and
    closes it, and it is then renamed to path."""
    def write(temporary: str, descriptor: int, target: str) -> None:
        try:
            os.fchmod(descriptor, stat.S_IMODE(os.stat(target).st_mode))
        except FileNotFoundError:
            pass
        finally:
            os.close(descriptor)
        write_path(temporary)

    _replace_atomically(path, write)


def _replace_atomically(path: str, write: Callable[[str, int, str], None]) -> None:
    target = _target_of(path)
    try:
        temporary, descriptor = _open_temporary(target)
    except OSError as error:
        raise OSError(error.errno, f"cannot write beside it: {error.strerror}", path) from error
    try:
        write(temporary, descriptor, target)
        os.replace(temporary, target)
    except BaseException as error:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        if isinstance(error, OSError):
            raise OSError(error.errno, f"cannot write the file: {error.strerror or error}",
                          path) from error
        raise
    try:
        _sync_folder(os.path.dirname(target))
    except OSError as error:
        # A file system that cannot sync a folder says so; the rename stands.
        if error.errno in (errno.EINVAL, errno.ENOTSUP):
            return
        raise OSError(error.errno, f"written, but its folder could not be synced to the disk: "
                                   f"{error.strerror}", path) from error
