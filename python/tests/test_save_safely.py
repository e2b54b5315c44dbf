"""Model.save writes the whole file or nothing: a save that fails (a
file-size limit, a full disk, a failed sync, an interrupt) raises, names
the file, leaves the file that was there byte for byte as it was and no
temporary file beside it; one that succeeds replaces the file in one step."""

import errno
import json
import os
import shutil
import stat
import subprocess
import sys

import pytest
import scipy.io

import velmora

DOCS = [["god", "earth", "light"] * 20, ["jesus", "disciples", "bread"] * 20,
        ["earth", "bread", "light", "god"] * 10] * 5
LABELS = ["-", "gospels", "-"] * 5


def fitted(seed, samples=3):
    return velmora.Model(shared_topics=3, class_topics=2, burnin=5, samples=samples, lag=2,
                         seed=seed).fit(DOCS, LABELS)


@pytest.fixture(scope="module")
def models():
    return fitted(1), fitted(2)


@pytest.fixture
def earlier(tmp_path, models):
    """A folder holding model.mat, a good file from an earlier save."""
    path = tmp_path / "model.mat"
    models[0].save(str(path))
    return path, path.read_bytes()


def assert_left_as_it_was(path, contents):
    assert path.read_bytes() == contents
    assert sorted(p.name for p in path.parent.iterdir()) == [path.name], \
        "a temporary file was left behind"


# A child process: loads the second model, lowers the file-size limit
# below its size, ignores SIGXFSZ (so the write fails with EFBIG instead of
# killing the process) and saves over the earlier file.
SAVE_UNDER_LIMIT = """
import json, resource, signal, sys
import velmora
model = velmora.load(sys.argv[1])
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (int(sys.argv[3]), resource.RLIM_INFINITY))
try:
    model.save(sys.argv[2], mat_version=sys.argv[4])
    print(json.dumps({"outcome": "saved"}))
except OSError as error:
    print(json.dumps({"outcome": type(error).__name__, "errno": error.errno,
                      "filename": error.filename, "text": str(error)}))
"""


# Version 7.3 goes through the tool's HDF5 writer, and fails as version 5
# does.
@pytest.mark.parametrize("version", ["5", "7.3"])
def test_a_file_size_limit_leaves_the_earlier_file(tmp_path, earlier, models, version):
    path, contents = earlier
    source = tmp_path.parent / (tmp_path.name + "-source.mat")
    models[1].save(str(source))
    limit = len(contents) // 2
    child = subprocess.run([sys.executable, "-c", SAVE_UNDER_LIMIT, str(source), str(path),
                            str(limit), version], capture_output=True, text=True, timeout=120,
                           env=os.environ)
    source.unlink()
    assert child.returncode == 0, child.stderr
    report = json.loads(child.stdout)
    assert report["outcome"] == "OSError", report
    assert report["errno"] == errno.EFBIG and report["filename"] == str(path), report
    assert str(path) in report["text"] and ".tmp" not in report["text"], report
    assert_left_as_it_was(path, contents)


# A child process in a mount namespace of its own, on a tmpfs with room for
# the earlier file and a page more: saves a larger model over the earlier
# file and reports what it raised and what the folder then held.
SAVE_ON_FULL_DISK = """
import json, os, sys
import velmora
folder, earlier, source = sys.argv[1:4]
path = os.path.join(folder, "model.mat")
with open(earlier, "rb") as stream:
    contents = stream.read()
with open(path, "wb") as stream:
    stream.write(contents)
model = velmora.load(source)
try:
    model.save(path)
    report = {"outcome": "saved"}
except OSError as error:
    report = {"outcome": type(error).__name__, "errno": error.errno,
              "filename": error.filename}
with open(path, "rb") as stream:
    report["kept"] = stream.read() == contents
report["files"] = sorted(os.listdir(folder))
print(json.dumps(report))
"""


def test_a_full_disk_leaves_the_earlier_file(tmp_path, earlier):
    path, contents = earlier
    unshare = shutil.which("unshare")
    if unshare is None or os.geteuid() != 0:
        pytest.skip("a full tmpfs needs unshare and root, to mount it in a namespace of its own")
    source = tmp_path / "source.mat"
    fitted(2, samples=12).save(str(source))
    mount_point = tmp_path / "disk"
    mount_point.mkdir()
    page = os.sysconf("SC_PAGE_SIZE")
    size = -(-len(contents) // page) * page + page  # the earlier file and a page more
    assert source.stat().st_size > size, "the larger model fits: no full disk to test"
    script = (f'mount -t tmpfs -o size={size} tmpfs "$1" || exit 77; '
              f'exec "{sys.executable}" -c "$2" "$1" "$3" "$4"')
    child = subprocess.run([unshare, "--mount", "--propagation", "private", "sh", "-c", script,
                            "sh", str(mount_point), SAVE_ON_FULL_DISK, str(path), str(source)],
                           capture_output=True, text=True, timeout=120, env=os.environ)
    if child.returncode == 77 or "unshare failed" in child.stderr:
        pytest.skip(f"no tmpfs could be mounted here: {child.stderr.strip()}")
    assert child.returncode == 0, child.stderr
    report = json.loads(child.stdout)
    assert report["outcome"] == "OSError" and report["errno"] == errno.ENOSPC, report
    assert report["filename"] == str(mount_point / "model.mat"), report
    assert report["kept"] and report["files"] == ["model.mat"], report


def failing_savemat(error):
    """A savemat that writes part of the file, then fails as given."""
    def savemat(stream, *args, **kwargs):
        stream.write(b"MATLAB 5.0 MAT-file, cut short")
        raise error
    return savemat


def failing_fsync(descriptor):
    raise OSError(errno.EIO, "Input/output error")


FAILURES = {
    "a full disk": ("savemat", failing_savemat(OSError(errno.ENOSPC, "No space left on device")),
                    OSError, errno.ENOSPC),
    "a failed sync": ("fsync", failing_fsync, OSError, errno.EIO),
    "an interrupt": ("savemat", failing_savemat(KeyboardInterrupt()), KeyboardInterrupt, None),
}


@pytest.mark.parametrize("name", list(FAILURES))
def test_a_failed_save_leaves_the_earlier_file(name, earlier, models, monkeypatch):
    path, contents = earlier
    target, replacement, raised, code = FAILURES[name]
    if target == "savemat":
        monkeypatch.setattr(scipy.io, "savemat", replacement)
    else:
        monkeypatch.setattr(os, "fsync", replacement)
    with pytest.raises(raised) as error:
        models[1].save(str(path))
    if code is not None:
        assert error.value.errno == code and error.value.filename == str(path)
    monkeypatch.undo()
    assert_left_as_it_was(path, contents)


def test_a_save_replaces_the_file_whole(earlier, models):
    path, contents = earlier
    os.chmod(path, 0o640)
    models[1].save(str(path))
    assert path.read_bytes() != contents
    assert stat.S_IMODE(path.stat().st_mode) == 0o640, "the file's mode was not kept"
    again = velmora.load(str(path))
    assert (again.phi_ == models[1].phi_).all()
    assert sorted(p.name for p in path.parent.iterdir()) == [path.name]


def test_a_new_file_gets_the_usual_mode(tmp_path, models):
    mask = os.umask(0o022)
    try:
        models[0].save(str(tmp_path / "new.mat"))
    finally:
        os.umask(mask)
    assert stat.S_IMODE((tmp_path / "new.mat").stat().st_mode) == 0o644


def test_a_save_through_a_link_keeps_the_link(earlier, models):
    path, _ = earlier
    link = path.parent / "link.mat"
    link.symlink_to(path.name)
    models[1].save(link)
    assert link.is_symlink() and os.readlink(link) == path.name
    assert velmora.load(str(path)).beta_ == models[1].beta_


@pytest.mark.parametrize("where, raised", [("missing/model.mat", FileNotFoundError),
                                           (".", IsADirectoryError)])
def test_a_save_where_no_file_can_be_is_refused(tmp_path, models, where, raised):
    with pytest.raises(raised) as error:
        models[0].save(str(tmp_path / where))
    assert error.value.filename == str(tmp_path / where)


def test_a_save_onto_a_device_is_refused(models):
    with pytest.raises(OSError, match="not a regular file") as error:
        models[0].save("/dev/null")
    assert error.value.filename == "/dev/null"
    assert stat.S_ISCHR(os.stat("/dev/null").st_mode)


@pytest.mark.parametrize("path", [5, None, "", b"a\0b", ["model.mat"]])
def test_a_save_needs_a_file_name(models, path):
    with pytest.raises(ValueError, match="path must be a file name"):
        models[0].save(path)
