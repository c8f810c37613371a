"""What the two differential checks of the targets share: their command line and a file's bytes."""
import os
import shutil


def read(path):
    """The file's bytes, or None where there is no such file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def start(doc, args, defaults):
    """(build directory, options) from BUILD_DIR [--option value]..., or the exit code: 2 with the
    usage when no build is named, 77 (skipped, with the reason) without dosbox or faketime."""
    if not args:
        print(doc)
        return 2
    options = dict(defaults)
    for i in range(1, len(args) - 1, 2):
        options[args[i]] = args[i + 1]
    for tool in ["dosbox", "faketime"]:
        if not shutil.which(tool):
            print("skipped: %s is not installed" % tool)
            return 77
    return os.path.abspath(args[0]), options
