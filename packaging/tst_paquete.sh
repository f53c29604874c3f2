#!/bin/sh
# The package carries what a shop PC needs, declares the engine it runs on, and lintian finds no
# error in it.
set -eu
build="$1"
cmake --build "$build" --target package > "$build/paquete.log" 2>&1 || { cat "$build/paquete.log"; exit 1; }
deb=$(ls -t "$build"/abarrix_*_amd64.deb | head -n 1)
contenido=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/abarrix usr/bin/consola \
         usr/share/applications/abarrix.desktop usr/share/applications/abarrix-consola.desktop \
         usr/share/icons/hicolor/scalable/apps/abarrix.svg usr/share/icons/hicolor/scalable/apps/abarrix-consola.svg \
         usr/share/icons/hicolor/48x48/apps/abarrix.png usr/share/icons/hicolor/256x256/apps/abarrix-consola.png \
         usr/share/man/man1/abarrix.1.gz usr/share/man/man1/consola.1.gz \
         usr/lib/systemd/user/abarrix-respaldo.service usr/lib/systemd/user/abarrix-respaldo.timer \
         usr/share/doc/abarrix/copyright; do
    echo "$contenido" | grep -qx "\./$f" || { echo "falta $f en $deb"; exit 1; }
done
depende=$(dpkg-deb -f "$deb" Depends)
for p in firebird3.0-server-core libqt6sql6-ibase libqt6widgets6; do
    echo "$depende" | grep -q "$p" || { echo "Depends no nombra $p: $depende"; exit 1; }
done
dpkg-deb -f "$deb" Suggests | grep -q firebird3.0-server || { echo "Suggests no nombra firebird3.0-server"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
zcat "$build/packaging/abarrix.1.gz" | grep -q "El Abarrix $version" || { echo "la página de manual no lleva la versión $version"; exit 1; }
lintian --fail-on error "$deb"
