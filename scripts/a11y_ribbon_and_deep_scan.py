#!/usr/bin/python3
"""What a screen reader and a keyboard user meet in the window, checked through
the accessibility interface (AT-SPI) of a running program on an X display:

- every ribbon command that shows a panel opens it through its accessible
  action ("Press" and "Toggle"), and only its own button is shown pressed;
- the deep scan's prompt is a push button the Tab key reaches; Space or
  Enter on it starts the scan, the visible "Abbrechen" beside "Abbruch mit
  ESC" takes the focus, and Enter on it or Esc stops the scan, after which
  the prompt is back (a finished scan would have hidden it);
- a folder without files of its own says why "Top 10" is empty.

Needs the Debian packages xvfb, xauth, x11-utils, dbus-bin, at-spi2-core,
xdotool and python3-pyatspi. Run inside a display and a session:

  xvfb-run -a -s '-screen 0 1280x800x24' dbus-run-session -- \\
      /usr/bin/python3 scripts/a11y_ribbon_and_deep_scan.py build/src/gui/spacelens /usr /

The first folder (here /usr) holds no files directly; the deep scan of the
second (here /) takes a second or more, so that it can be stopped while it
runs. Exit code 0 when every check holds; each check prints one line.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import Atspi

PANELS = [  # ribbon command, title of the panel it opens
    ("Speicherbelegung", "Speicherbelegung"),
    ("Dateiduplikate", "Dateiduplikate"),
    ("One-click KLARO", "One-click KLARO"),
    ("Einstellungen", "Einstellungen"),
    ("Update-Assistent", "Update-Assistent"),
    ("Info", "Info"),
]

failures = 0


def check(ok, what):
    global failures
    print(("ok     " if ok else "FEHLER ") + what, flush=True)
    if not ok:
        failures += 1


def wait_for(condition, seconds=10.0):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


def find_all(root, predicate, limit=200000):
    found, stack = [], [root]
    while stack and limit > 0:
        node = stack.pop()
        limit -= 1
        try:
            if predicate(node):
                found.append(node)
            stack.extend(node[i] for i in range(node.childCount - 1, -1, -1))
        except Exception:
            continue
    return found


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def named(name, role=None):
    return lambda n: n.name == name and (role is None or n.getRole() == role)


def action(node, name):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return lambda: actions.doAction(i)
    return None


def application(pid):
    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for(look, 20)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.3)


def launch(program, folder):
    home = tempfile.mkdtemp()
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data")
    window = subprocess.Popen([program, folder], env=env)
    app = application(window.pid)
    check(app is not None, f"the program with {folder} is on the accessibility bus")
    if app is None:
        return window, None
    # States and children as they are now, not as an event left them.
    app.set_cache_mask(Atspi.Cache.NONE)
    time.sleep(2)
    # Without a window manager the keyboard goes to the window under the
    # pointer: the pointer into the window, the focus onto it.
    windows = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(window.pid)],
                             capture_output=True, text=True).stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]])
        subprocess.run(["xdotool", "mousemove", "--window", windows[-1], "600", "300"])
    return window, app


def close(window):
    window.terminate()
    try:
        window.wait(10)
    except subprocess.TimeoutExpired:
        window.kill()


def check_ribbon(app):
    """Every panel command through "Press" and "Toggle"; the empty "Top 10"."""
    buttons = {}
    for command, _ in PANELS:
        matches = find_all(app, named(command, pyatspi.ROLE_PUSH_BUTTON)) or \
            find_all(app, named(command, pyatspi.ROLE_TOGGLE_BUTTON))
        buttons[command] = matches[0] if matches else None
        check(bool(matches), f"ribbon command „{command}“ found as a button")
    for verb in ("Press", "Toggle"):
        for command, title in PANELS:
            other = "Info" if command != "Info" else "Einstellungen"
            for name in (other, command):
                do = buttons[name] and action(buttons[name], verb)
                if do:
                    do()
                time.sleep(0.4)
            titles = wait_for(lambda: [n for n in find_all(app, named(title, pyatspi.ROLE_LABEL)) if showing(n)], 5)
            pressed = [c for c, b in buttons.items() if b and states(b).contains(pyatspi.STATE_CHECKED)]
            check(bool(titles) and pressed == [command],
                  f"„{verb}“ on „{command}“ opens its panel (pressed: {', '.join(pressed) or 'keiner'})")
    buttons["Speicherbelegung"] and action(buttons["Speicherbelegung"], "Press")()
    time.sleep(1)
    top = [n for n in find_all(app, lambda n: n.getRole() != pyatspi.ROLE_LABEL and n.name == "Top 10") if showing(n)]
    description = top[0].description if top else ""
    check("keine Dateien" in description, f"an empty „Top 10“ says why: „{description}“")


def check_deep_scan(app):
    """The deep scan started and stopped by keyboard."""
    tabs = find_all(app, named("Intensiv-Scan", pyatspi.ROLE_PAGE_TAB))
    check(bool(tabs), "page tab „Intensiv-Scan“ found")
    if not tabs:
        return
    action(tabs[0], "Press")()
    panels = wait_for(lambda: find_all(app, named("Hinweis zum Intensiv-Scan")), 5)
    check(bool(panels), "the deep scan's prompt panel found")
    if not panels:
        return
    panel = panels[0]
    prompts = find_all(panel, lambda n: n.name.startswith("Bitte klicken Sie hier"))
    cancels = find_all(panel, named("Abbrechen", pyatspi.ROLE_PUSH_BUTTON))
    lines = find_all(panel, lambda n: n.name.endswith("Abbruch mit ESC"))
    check(bool(prompts and cancels and lines), "prompt, „Abbrechen“ and „Abbruch mit ESC“ found")
    if not (prompts and cancels and lines):
        return
    prompt, cancel, line = prompts[0], cancels[0], lines[0]
    focused = lambda n: states(n).contains(pyatspi.STATE_FOCUSED)
    check(prompt.getRole() == pyatspi.ROLE_PUSH_BUTTON, f"the prompt is a push button ({prompt.getRoleName()})")
    check(states(prompt).contains(pyatspi.STATE_FOCUSABLE), "the prompt takes the focus")
    check(action(prompt, "Press") is not None, "the prompt has the action „Press“")
    check(showing(prompt) and not showing(cancel), "before the scan: the prompt, no „Abbrechen“")

    for start, stop in (("space", "Return"), ("Return", "Escape")):
        # Tab from the folder tree, which has the focus after the listing
        # (Qt's accessibility interface cannot move the focus itself).
        for _ in range(10):
            if focused(prompt):
                break
            key("Tab")
        check(focused(prompt), "Tab reaches the prompt")
        subprocess.run(["xdotool", "key", start], check=True)
        running = wait_for(lambda: showing(cancel) and showing(line) and not showing(prompt), 3)
        check(bool(running), f"{start} on the prompt started the scan: „Abbruch mit ESC“ and „Abbrechen“ show")
        check(focused(cancel), "„Abbrechen“ has the focus")
        subprocess.run(["xdotool", "key", stop], check=True)
        # Stopped, the prompt is back; a finished scan would have hidden it.
        back = wait_for(lambda: not showing(cancel), 20) and wait_for(lambda: showing(prompt), 5)
        check(bool(back), f"{stop} stopped the scan: no results, the prompt is back")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, empty_folder, big_folder = sys.argv[1:]
    ok = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                         "org.a11y.Bus.GetAddress"], stdout=subprocess.DEVNULL).returncode == 0
    if not ok:
        print("Kein AT-SPI-Bus (Paket at-spi2-core?)", file=sys.stderr)
        return 2
    # The X server may still be starting.
    if not wait_for(lambda: subprocess.run(["xdpyinfo"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL).returncode == 0, 20):
        print("Keine Verbindung zum X-Server (DISPLAY)", file=sys.stderr)
        return 2
    for folder, checks in ((empty_folder, check_ribbon), (big_folder, check_deep_scan)):
        window, app = launch(program, folder)
        try:
            if app is not None:
                checks(app)
        finally:
            close(window)
    print("alle Prüfungen bestanden" if failures == 0 else f"{failures} Prüfungen fehlgeschlagen")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
