#!/usr/bin/python3
"""Reads the program's widget tree over AT-SPI, as a screen reader does.

  accessible_names.py ready            waits until the accessibility registry answers
  accessible_names.py check TITLE OUT  checks the window TITLE and writes its controls to OUT

A window passes when every control has a human name, no name is an internal one ("KeyList",
"sbHangUpH", "Memo1") and no two controls share a name unless they are buttons that do the
same thing on different pages (the dial button of "Home" and of "Business"); a page tab may
share its name with its page's only field.
"""
import re
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

CONTROLS = {"text", "push button", "list", "combo box", "check box", "radio button", "page tab"}


def internal(name):
    return " " not in name and bool(re.search(r"\d$|[a-z][A-Z]", name))


def controls(node, page=None, parent_role=None):
    role = node.get_role_name()
    if parent_role == "combo box":
        return  # the drop-down list of a combo box is its own
    if parent_role == "layered pane":
        page = node.get_name()
    if role in CONTROLS or role == "label":
        yield role, node.get_name(), page
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from controls(child, page, role)


def window(title):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        for j in range(app.get_child_count() if app else 0):
            top = app.get_child_at_index(j)
            if top is not None and top.get_name() == title:
                return top
    return None


def problems(found):
    # A field named after its label carries the form's own caption, whatever it looks like.
    captions = {name for role, name, _ in found if role == "label"}
    found = [use for use in found if use[0] != "label"]
    by_name = {}
    for role, name, page in found:
        by_name.setdefault(name, []).append((role, page))
        if not name:
            yield f"a {role} on page {page} has no name"
        elif internal(name) and name not in captions:
            yield f"a {role} is called by an internal name: {name!r}"
    for name, uses in by_name.items():
        uses = [use for use in uses if use[0] != "page tab"]  # a tab names its page
        pages = [page for _, page in uses]
        same_action = all(role == "push button" for role, _ in uses) and None not in pages
        if name and len(uses) > 1 and not (same_action and len(set(pages)) == len(pages)):
            yield f"{len(uses)} controls share the name {name!r}: {uses}"


def main():
    if sys.argv[1] == "ready":
        Atspi.get_desktop(0).get_child_count()
        return 0
    title, out = sys.argv[2], sys.argv[3]
    top = window(title)
    if top is None:
        print(f"no window {title!r} in the accessibility tree")
        return 1
    found = list(controls(top))
    with open(out, "w", encoding="utf-8") as listing:
        for role, name, page in found:
            listing.write(f"{role}\t{name}\t{page or ''}\n")
    bad = list(problems(found))
    for line in bad:
        print(line)
    return 1 if bad or not found else 0


if __name__ == "__main__":
    sys.exit(main())
