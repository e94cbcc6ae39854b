#!/usr/bin/env bash
# Gives a wine prefix what a Windows system with East Asian support has:
# the menu and dialog fonts fall back to a font with the Japanese and
# Chinese glyphs (Debian's fonts-wqy-microhei, which has the Latin letters too), so those texts are not
# drawn as boxes. Usage: WINEPREFIX=... scripts/wine-cjk-fonts.sh
set -euo pipefail
link='wqy-microhei.ttc,WenQuanYi Micro Hei'
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for font in 'Tahoma' 'Tahoma Bold' 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif' 'Segoe UI' \
            'MS UI Gothic' 'Lucida Sans Unicode' 'Arial' 'Courier New'; do
  wine reg add "$key" /v "$font" /t REG_MULTI_SZ /d "$link" /f >/dev/null 2>&1
done
wineserver -w
