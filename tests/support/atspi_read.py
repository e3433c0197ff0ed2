#!/usr/bin/python3
"""Reads the windows of a running program as a screen reader does, through
the accessibility interface (AT-SPI), for the end-to-end tests.

Run under the D-Bus session and accessibility bus the program uses (see
atspi_session.sh). Every command takes the program's process id.

  atspi_read.py tree PID                 every window of PID, every element:
                                         role, name, text, labelled-by
  atspi_read.py windows PID              one line per shown window: role, name
  atspi_read.py wait-window PID NAME [--timeout S]
                                         waits until a window named NAME shows
  atspi_read.py box PID [--window NAME] [--timeout S]
                                         waits until PID shows a message box
                                         (an alert), or the window NAME, and
                                         prints its shown texts, one line
                                         each; then "buttons: A | B"
  atspi_read.py no-box PID               fails when PID shows a message box
  atspi_read.py press PID BUTTON [--window NAME] [--timeout S]
                                         presses the push button BUTTON of the
                                         message box (or of window NAME)
  atspi_read.py controls PID WINDOW [--timeout S]
                                         the controls of window WINDOW as a
                                         screen reader announces them (role,
                                         name); fails when one has no name

Exit status: 0 done, 1 the check failed or the bound passed, 2 bad use.
"""

import argparse
import sys
import time

import pyatspi
from gi.repository import Atspi

# Roles a user moves to or reads: each needs a name a screen reader can say.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "text", "spin button",
    "combo box", "date editor", "progress bar", "page tab", "slider", "entry",
    "password text", "list", "tree table", "table", "menu button",
}


def role_of(node):
    return node.getRoleName()


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    """The text a Text element holds ("" when it holds none)."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, -1)


def labelled_by(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                target = relation.getTarget(i)
                names.append(target.name or text_of(target))
    return names


def children(node):
    result = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            result.append(child)
    return result


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                # Windows come and go: read them afresh each time.
                Atspi.Accessible.clear_cache(app)
                return app
        except Exception:  # an application that ended while it was read
            continue
    return None


def windows(pid):
    """The shown top-level windows of process pid."""
    app = application(pid)
    if app is None:
        return []
    return [w for w in children(app) if showing(w)]


def wait_for(find, timeout):
    """Polls find() every 0.1 s until it returns something, at most timeout s."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = find()
        except Exception:  # the tree changed under the walk: read it again
            found = None
        if found:
            return found
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def is_box(window):
    return role_of(window) == "alert"


def box_texts(box):
    """The texts of a message box as a screen reader reads them: its shown
    labels, top to bottom, then its push buttons."""
    lines, buttons = [], []
    for node, _ in walk(box):
        if not showing(node):
            continue
        role = role_of(node)
        if role == "label":
            text = node.name or text_of(node)
            if text:
                lines.append(text)
        elif role in ("push button", "toggle button"):
            buttons.append(node.name)
    return lines, buttons


def describe(node):
    parts = [role_of(node), repr(node.name)]
    text = text_of(node)
    if text and text != node.name:
        parts.append("text=" + repr(text))
    label = labelled_by(node)
    if label:
        parts.append("labelled-by=" + repr(" ".join(label)))
    if not showing(node):
        parts.append("(hidden)")
    return " ".join(parts)


def announced_name(node):
    """The name a screen reader says for a control: its own name, else the
    label it is labelled by."""
    if node.name:
        return node.name
    return " ".join(n for n in labelled_by(node) if n)


def control_rows(window):
    """(role, name) of each control of window, in tree order, on every page of
    a notebook (the pages not in front are not showing, but visible). A
    control made of parts (a combo box's menu) is one control."""
    rows = []

    def visit(node, inside_control):
        role = role_of(node)
        visible = node.getState().contains(pyatspi.STATE_VISIBLE)
        is_control = role in CONTROL_ROLES and visible and not inside_control
        if is_control:
            rows.append((role, announced_name(node)))
        # Page tabs hold their page: the page's controls are controls too.
        for child in children(node):
            visit(child, inside_control or (is_control and role != "page tab"))

    visit(window, False)
    return rows


def find_window(pid, name):
    return next((w for w in windows(pid) if w.name == name), None)


def cmd_tree(args):
    app = application(args.pid)
    if app is None:
        print(f"no accessible application with process id {args.pid}", file=sys.stderr)
        return 1
    for window in children(app):
        for node, depth in walk(window):
            print("  " * depth + describe(node))
    return 0


def cmd_windows(args):
    for window in windows(args.pid):
        print(f"{role_of(window)}\t{window.name}")
    return 0


def cmd_wait_window(args):
    window = wait_for(lambda: find_window(args.pid, args.name), args.timeout)
    if window is None:
        print(f"no window '{args.name}' within {args.timeout} s", file=sys.stderr)
        return 1
    return 0


def cmd_box(args):
    if args.window is None:
        box = wait_for(lambda: next((w for w in windows(args.pid) if is_box(w)), None), args.timeout)
    else:
        box = wait_for(lambda: find_window(args.pid, args.window), args.timeout)
    if box is None:
        what = f"window '{args.window}'" if args.window else "message box"
        print(f"no {what} within {args.timeout} s", file=sys.stderr)
        return 1
    # The box's labels may be filled just after it shows.
    def filled():
        texts = box_texts(box)
        return texts if texts[0] else None

    lines, buttons = wait_for(filled, 2) or box_texts(box)
    for line in lines:
        print(line)
    print("buttons: " + " | ".join(buttons))
    return 0


def cmd_no_box(args):
    boxes = [w for w in windows(args.pid) if is_box(w)]
    for box in boxes:
        lines, _ = box_texts(box)
        print("a message box is shown: " + " / ".join(lines), file=sys.stderr)
    if not boxes:
        print("no message box is shown")
    return 1 if boxes else 0


def cmd_press(args):
    def find_button():
        for window in windows(args.pid):
            if args.window is None and not is_box(window):
                continue
            if args.window is not None and window.name != args.window:
                continue
            for node, _ in walk(window):
                if role_of(node) == "push button" and node.name == args.button and showing(node):
                    return node
        return None

    button = wait_for(find_button, args.timeout)
    if button is None:
        where = f"window '{args.window}'" if args.window else "a message box"
        print(f"no button '{args.button}' in {where} within {args.timeout} s", file=sys.stderr)
        return 1
    button.queryAction().doAction(0)
    return 0


def cmd_controls(args):
    window = wait_for(lambda: find_window(args.pid, args.window), args.timeout)
    if window is None:
        print(f"no window '{args.window}' within {args.timeout} s", file=sys.stderr)
        return 1
    unnamed = 0
    for role, name in control_rows(window):
        print(f"{role}\t{name}")
        if not name:
            unnamed += 1
    if unnamed:
        print(f"{unnamed} control(s) of '{args.window}' have no name", file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)

    def command(name, handler, *extra):
        sub = commands.add_parser(name)
        sub.add_argument("pid", type=int)
        for arg in extra:
            sub.add_argument(arg)
        sub.set_defaults(handler=handler)
        return sub

    command("tree", cmd_tree)
    command("windows", cmd_windows)
    command("wait-window", cmd_wait_window, "name").add_argument("--timeout", type=float, default=30)
    box = command("box", cmd_box)
    box.add_argument("--window")
    box.add_argument("--timeout", type=float, default=30)
    command("no-box", cmd_no_box)
    press = command("press", cmd_press, "button")
    press.add_argument("--window")
    press.add_argument("--timeout", type=float, default=30)
    command("controls", cmd_controls, "window").add_argument("--timeout", type=float, default=30)

    args = parser.parse_args()
    return args.handler(args)


if __name__ == "__main__":
    sys.exit(main())
