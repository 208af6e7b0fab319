"""scripts/check-layers on small trees of its own: what it lets pass and
what it names, line by line."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "check-layers")


def check(files):
    """Runs the check over a git tree holding `files` (path: text); its exit
    code and standard output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        done = subprocess.run([sys.executable, SCRIPT, root], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, universal_newlines=True)
        return done.returncode, done.stdout


def expect(what, seen, wanted):
    if seen != wanted:
        print("%s:\n  saw    %r\n  wanted %r" % (what, seen, wanted))
        return False
    return True


HEADERS = {
    "platform/platform.h": "",
    "database/db.h": '#include "platform/platform.h"\n',
    "layer/run.h": "",
    "cli/terminal/progress.h": "",
    "orven/src/logic/compiler.h": "",
}

# Includes that stand on lower folders, directly or through others, a
# folder published from inside a component, a bare include and a test.
CLEAN = dict(HEADERS, **{
    "api/exports.cpp": '#include "layer/run.h"\n#include "platform/platform.h"\n',
    "orven/src/runtime.cpp": '#include "logic/compiler.h"\n#include "runtime.h"\n',
    "cli/commands/run.cpp": '#include "cli/terminal/progress.h"\n',
    "tests/layer/run_test.cpp": '#include "cli/terminal/progress.h"\n#include "api/x.h"\n',
})

# Upward, sideways between peers, a missing header and an unplaced folder.
FAULTY = dict(HEADERS, **{
    "platform/platform.cpp": '// the system\n#include "layer/run.h"\n',
    "cli/host/library.cpp": '#include "platform/platform.h"\n#  include "cli/terminal/progress.h"\n',
    "cli/reports/html.cpp": '#include "database/gone.h"\n',
    "gadgets/gadget.cpp": "",
})
FAULTY_OUTPUT = (
    'cli/host/library.cpp:2: cli/host includes "cli/terminal/progress.h" of cli/terminal, '
    'which cli/host does not stand on\n'
    'cli/reports/html.cpp:1: "database/gone.h" is no file of the checkout\n'
    'gadgets/gadget.cpp: in a folder that scripts/check-layers does not place\n'
    'platform/platform.cpp:2: platform includes "layer/run.h" of layer, '
    'which platform does not stand on\n')


def main():
    ok = expect("a tree in order", check(CLEAN), (0, ""))
    ok = expect("a tree out of order", check(FAULTY), (1, FAULTY_OUTPUT)) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
