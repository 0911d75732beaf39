"""Prints what the accessibility bus shows of every application: one line per object."""
import sys

import pyatspi


def describe(node):
    states = node.getState()
    flags = [name for name, state in (("focused", pyatspi.STATE_FOCUSED),
                                      ("focusable", pyatspi.STATE_FOCUSABLE),
                                      ("showing", pyatspi.STATE_SHOWING))
             if states.contains(state)]
    description = node.description
    return "{} {!r}{}{}".format(node.getRoleName(), node.name,
                                " desc={!r}".format(description) if description else "",
                                " [" + ",".join(flags) + "]" if flags else "")


def dump(node, depth=0, out=sys.stdout):
    try:
        node.clear_cache()
        print("  " * depth + describe(node), file=out)
        for child in node:
            if child is not None:
                dump(child, depth + 1, out)
    except Exception as error:  # an object may go away while it is read
        print("  " * depth + "(gone: {})".format(error), file=out)


if __name__ == "__main__":
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None:
            dump(app)
