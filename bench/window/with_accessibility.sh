#!/bin/sh
# Runs a Qt program with its accessibility interface active, as with a screen
# reader: on an X display (xcb), with the AT-SPI bus of this D-Bus session.
# Start it inside a display and a session:
#   xvfb-run -a dbus-run-session -- bench/window/with_accessibility.sh PROGRAM ARGS...
# Needs the Debian packages xvfb, xauth, dbus-bin and at-spi2-core.
# Asking for the bus's address starts it (D-Bus activation); Qt asks the same.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
    { echo "Kein AT-SPI-Bus (Paket at-spi2-core?)" >&2; exit 1; }
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"
