#!/usr/bin/python3
"""Walks through orvex-manager's windows and writes a PNG of each (started by scripts/screenshots).

Runs inside a display with a window manager and a session bus. It starts the manager in the
current folder (whose site.ini names the demo site), finds the controls through the desktop's
accessibility interface by their role and caption, drives them with xdotool and captures each
window with ImageMagick's import. A window or control that this build does not have yet is left
out with a note; only a manager that does not get as far as its main window fails the walk.

Usage: screenshots-walk.py MANAGER OUTDIR
"""

import os
import re
import subprocess
import sys
import time
import unicodedata

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SHOWING = Atspi.StateType.SHOWING
ENABLED = Atspi.StateType.ENABLED

# Menu items that would leave the site, end the program, change data or need the internet.
SKIPPED_ITEMS = {
    "Lopeta (Alt+F4)",
    "Sulje sivusto",
    "Vaihda sivustoa",
    "Lisää kohta",
    "Poista kohta",
    "Lisää listaan",
    "Näytä teksti",
    "Ohje (online)",
}
TREE_ROLES = ("tree", "tree table")
# Buttons that close a window without changing anything, in the order they are tried.
CLOSING_BUTTONS = ["Sulje", "Peruuta", "OK", "Close", "Cancel"]


class WalkFailed(Exception):
    """The walk cannot go on."""


class Missing(Exception):
    """A control one step needs is not there; the walk goes on without that step."""


def note(text):
    print(f"screenshots: {text}", flush=True)


def slug(caption):
    ascii_text = unicodedata.normalize("NFKD", caption).encode("ascii", "ignore").decode()
    return re.sub(r"[^a-z0-9]+", "-", ascii_text.lower()).strip("-") or "window"


def wait_for(probe, seconds=15.0, step=0.2):
    """The first true answer of probe(), or None when seconds pass without one."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except GLib.Error:
            found = None  # an object that went away while it was read
        if found:
            return found
        if time.monotonic() > deadline:
            return None
        time.sleep(step)


def settle(seconds=0.8):
    """Lets requests end and windows paint."""
    time.sleep(seconds)


# --- Accessible objects ------------------------------------------------------------------------


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def showing(node):
    return node.get_state_set().contains(SHOWING)


def find_all(root, role=None, name=None, depth=40):
    """Showing descendants of root with the role (one or a tuple of them) and the caption."""
    found = []
    roles = (role,) if isinstance(role, str) else role

    def visit(node, level):
        for child in children(node):
            if not showing(child):
                continue
            if (roles is None or child.get_role_name() in roles) and (
                name is None or child.get_name() == name
            ):
                found.append(child)
            if level < depth:
                visit(child, level + 1)

    visit(root, 0)
    return found


def find(root, role=None, name=None, depth=40):
    if root is None:
        return None
    hits = find_all(root, role, name, depth)
    return hits[0] if hits else None


def application():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == "orvex-manager":
            return app
    return None


def top_windows():
    app = application()
    if app is None:
        return []
    return [w for w in children(app) if showing(w) and w.get_role_name() in ("frame", "dialog", "window")]


def top_window(name):
    for window in top_windows():
        if window.get_name() == name:
            return window
    return None


def main_window():
    """The main window: the frame with the menu bar."""
    for window in top_windows():
        if window.get_role_name() == "frame" and find(window, "menu bar", depth=0):
            return window
    return None


def centre(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    return box.x + box.width // 2, box.y + box.height // 2


# --- Input and captures ------------------------------------------------------------------------


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], stderr=subprocess.DEVNULL, check=False)


def click(node, what="control"):
    if node is None:
        raise Missing(f"no {what} to click")
    x, y = centre(node)
    xdotool("mousemove", "--sync", x, y, "click", "1")
    settle(0.4)


def key(*keys):
    xdotool("key", "--delay", "60", *keys)
    settle(0.3)


def type_text(text):
    xdotool("type", "--delay", "60", text)


def x_window(window):
    """The X window of an accessible top-level window: the one at its position with its title."""
    box = window.get_extents(Atspi.CoordType.SCREEN)
    ids = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(window.get_name()) + "$"],
        capture_output=True, text=True, check=False).stdout.split()
    for wid in ids:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                  capture_output=True, text=True, check=False).stdout
        values = dict(line.split("=", 1) for line in geometry.split())
        if int(values.get("WIDTH", -1)) == box.width and int(values.get("HEIGHT", -1)) == box.height:
            return wid
    return ids[-1] if ids else None


class Camera:
    def __init__(self, folder):
        self.folder = folder
        self.taken = []

    def shoot(self, window, name):
        """Captures window with its title bar (the window manager's frame, less its bottom
        grip) into NAME.png."""
        settle()
        wid = x_window(window)
        path = os.path.join(self.folder, name + ".png")
        if wid is None:
            note(f"no window to capture for {name}")
            return
        extents = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"],
                                 capture_output=True, text=True, check=False).stdout
        numbers = [int(n) for n in re.findall(r"\d+", extents.split("=", 1)[-1])]
        bottom = numbers[3] if len(numbers) == 4 else 0
        capture = subprocess.run(["import", "-frame", "-window", wid, "png:-"],
                                 capture_output=True, check=True).stdout
        subprocess.run(["convert", "png:-", "-gravity", "South", "-chop", f"0x{bottom}",
                        "+repage", path], input=capture, check=True)
        self.taken.append(path)
        note(f"wrote {path}")


# --- The walk ----------------------------------------------------------------------------------


def sign_in(camera):
    selection = wait_for(lambda: top_window("Sivuston valinta"), 60)
    if selection is None:
        raise WalkFailed("the site selection did not appear")
    camera.shoot(selection, "site-selection")
    click(find(selection, "push button", "OK"))

    login = wait_for(lambda: top_window("Kirjaudu palvelimelle"))
    if login is None:
        raise WalkFailed("the login dialog did not appear")
    click(find(login, "password text"))
    type_text("admin")
    camera.shoot(login, "login")
    click(find(login, "push button", "Kirjaudu"))

    if not wait_for(lambda: find(main_window(), "push button", "Avaa rakenne"), 60):
        raise WalkFailed("the main window did not open the site")


def open_structure(language):
    language_box = find(main_window(), "combo box")
    if language_box is not None and language_box.get_name() != language:
        click(language_box)
        type_text(language)
        key("Return")
        settle()
    click(find(main_window(), "push button", "Avaa rakenne"))
    if not wait_for(lambda: find(main_window(), TREE_ROLES), 30):
        raise WalkFailed("the structure did not open")


def select_node(captions):
    """Selects the first node of the tree whose caption is one of captions."""
    tree = find(main_window(), TREE_ROLES)
    click(tree)
    # * opens every branch under the selected root.
    key("KP_Multiply")
    for caption in captions:
        item = wait_for(lambda: find(tree, name=caption), 3)
        if item is not None:
            click(item)
            settle()
            return True
    note(f"none of the nodes {captions} is in the tree")
    return False


def node_tabs(main):
    """The tabs of the node tab host: the page tab list that holds the most tabs."""
    lists = find_all(main, "page tab list")
    if not lists:
        return []
    tabs = max(lists, key=lambda node: len(find_all(node, "page tab", depth=0)))
    return [tab.get_name() for tab in find_all(tabs, "page tab", depth=0)]


def walk_tabs(camera):
    captions = node_tabs(main_window())
    if not captions:
        note("the main window shows no node tabs")
    for caption in captions:
        main = main_window()
        tab = find(main, "page tab", caption)
        if tab is None or not tab.get_state_set().contains(ENABLED):
            note(f"the tab {caption!r} is not available")
            continue
        try:
            click(tab)
            # A tab's first showing fetches its data (the visual editor also starts its engine).
            settle(2)
            camera.shoot(main, "tab-" + slug(caption))
            extras_of_tab(camera, caption)
        except Missing as missing:
            note(f"the tab {caption!r}: {missing}")


def extras_of_tab(camera, caption):
    """A second look at tabs that have one: the content's other view, a picture's preview."""
    main = main_window()
    if caption == "Sisältö":
        switch = find(main, ("toggle button", "push button", "check box"), "Esikatselu")
        if switch is not None:
            click(switch)
            camera.shoot(main, "tab-" + slug(caption) + "-toinen-nakyma")
            click(switch)
    elif caption == "Tiedostot":
        picture = find(main, ("table cell", "list item", "tree item"), "logo.png")
        preview = find(main, "check box", "Esikatselu")
        if picture is not None and preview is not None:
            if not preview.get_state_set().contains(Atspi.StateType.CHECKED):
                click(preview)
            click(picture)
            camera.shoot(main, "tab-" + slug(caption) + "-esikatselu")


def closed(window):
    settle(0.3)
    try:
        return window not in top_windows()
    except GLib.Error:
        return True


def close_window(window):
    """Closes a window the walk opened: Escape, a closing button, else the window manager's
    Alt+F4, given only while that window is the active one."""
    for _ in range(3):
        wid = x_window(window)
        if wid:
            xdotool("windowactivate", "--sync", wid)
        key("Escape")
        if closed(window):
            return True
        buttons = [find(window, "push button", caption) for caption in CLOSING_BUTTONS]
        buttons = [button for button in buttons if button is not None]
        if buttons:
            click(buttons[0])
            if closed(window):
                return True
        active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True,
                                check=False).stdout.strip()
        if wid and active == wid:
            key("alt+F4")
            if closed(window):
                return True
    return False


def menu_items(menu_caption):
    """The items of a menu of the menu bar, while it is open."""
    menu = find(main_window(), "menu item", menu_caption, depth=1)
    return find_all(menu, "menu item") if menu else []


def walk_menus(camera):
    menu_bar = find(main_window(), "menu bar", depth=0)
    captions = [item.get_name() for item in find_all(menu_bar, "menu item", depth=0)]
    for menu_caption in captions:
        # Ohjelma only ends the program; Kohta's items change the structure.
        if menu_caption in ("Ohjelma", "Kohta"):
            continue
        click(find(main_window(), "menu item", menu_caption, depth=1))
        items = [item.get_name() for item in wait_for(lambda: menu_items(menu_caption), 5) or []
                 if item.get_state_set().contains(ENABLED) and item.get_name() not in SKIPPED_ITEMS]
        key("Escape")
        for item_caption in items:
            try:
                walk_menu_item(camera, menu_caption, item_caption)
            except Missing as missing:
                note(f"{menu_caption} > {item_caption}: {missing}")


def walk_menu_item(camera, menu_caption, item_caption):
    before = set(top_windows())
    click(find(main_window(), "menu item", menu_caption, depth=1))
    item = wait_for(lambda: [i for i in menu_items(menu_caption) if i.get_name() == item_caption], 5)
    if not item:
        key("Escape")
        raise Missing("the item did not show")
    click(item[0])
    opened = wait_for(lambda: [w for w in top_windows() if w not in before], 10)
    if not opened:
        note(f"{menu_caption} > {item_caption}: no window opened")
        return
    window = opened[0]
    camera.shoot(window, "window-" + slug(item_caption))
    if not close_window(window):
        raise WalkFailed(f"the window {window.get_name()!r} of {item_caption!r} did not close")


def main():
    manager, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    # Starts the accessibility bus before the program, which looks for it once at start.
    Atspi.get_desktop(0)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([manager], env=env)
    camera = Camera(folder)
    try:
        sign_in(camera)
        open_structure("fi")
        # The home page of the demo site, by its caption in the tree (its display text) or name.
        select_node(["Tervetuloa", "Etusivu"])
        walk_tabs(camera)
        walk_menus(camera)
    except (WalkFailed, Missing) as failure:
        note(f"stopped: {failure}")
        return 1
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
    note(f"{len(camera.taken)} pictures in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
