#!/usr/bin/env python3
"""Writes the dialog layouts from the dialog templates: resources/config_dialog.ui and
resources/about_dialog.ui for Qt, and resources/windows/dialogs.rc for Windows.

The templates give positions in dialog units, which the Windows templates keep as they are.
For Qt they become pixels at the base units of the dialog font as drawn here: 9-point IPA P
Gothic (standing for "ＭＳ Ｐゴシック") at 96 dots per inch has an average letter width of 7
pixels and a height of 13, so x = dlu * 7 / 4 and y = dlu * 13 / 8, rounded. Run it again after
changing a table; it rewrites all three files. With --check it writes nothing and fails when a
file differs from what the tables make.
"""
import os
import sys
from xml.sax.saxutils import escape

BASE_X, BASE_Y = 7, 13
FONT_FAMILY, FONT_POINTS = "IPAPGothic", 9
ICON = ":/vellora/vellora-dx-32.png"
# A closed drop-down list is as tall as Qt draws one; the templates give the dropped height.
COMBO_HEIGHT = 22


def px(value, base, div):
    return (value * base * 2 + div) // (div * 2)


def rect(x, y, w, h):
    return px(x, BASE_X, 4), px(y, BASE_Y, 8), px(w, BASE_X, 4), px(h, BASE_Y, 8)


def prop(name, inner, dynamic=False):
    stdset = ' stdset="0"' if dynamic else ""
    return f'   <property name="{name}"{stdset}>\n    {inner}\n   </property>\n'


def string(text):
    return f"<string>{escape(text)}</string>"


def widget(cls, name, geometry, props=""):
    x, y, w, h = geometry
    return (f'  <widget class="{cls}" name="{name}">\n'
            + prop("geometry", f"<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>")
            + props + "  </widget>\n")


def control(kind, ident, text, pos, name=None):
    name = name or f"ctl{ident}"
    geometry = rect(*pos)
    if kind == "label":
        return widget("QLabel", name, geometry, prop("text", string(text)) + prop("textFormat", "<enum>Qt::PlainText</enum>"))
    if kind == "link":
        return widget("QLabel", name, geometry, prop("text", string(text)) + prop("textFormat", "<enum>Qt::PlainText</enum>")
                      + prop("notify", "<bool>true</bool>", dynamic=True))
    if kind == "combo":
        return widget("QComboBox", name, geometry[:3] + (COMBO_HEIGHT,), prop("maxVisibleItems", "<number>8</number>"))
    if kind == "list":
        return widget("QListWidget", name, geometry,
                      prop("verticalScrollBarPolicy", "<enum>Qt::ScrollBarAlwaysOn</enum>")
                      + prop("selectionMode", "<enum>QAbstractItemView::SingleSelection</enum>"))
    if kind == "check":
        return widget("QCheckBox", name, geometry, prop("text", string(text)))
    if kind == "edit":
        return widget("QLineEdit", name, geometry)
    if kind == "button":
        return widget("QPushButton", name, geometry, prop("text", string(text)))
    if kind == "default":
        return widget("QPushButton", name, geometry, prop("text", string(text)) + prop("default", "<bool>true</bool>"))
    if kind == "tab":
        return widget("QTabWidget", name, geometry)
    if kind == "group":
        return widget("QGroupBox", name, geometry, prop("title", string(text)))
    if kind == "icon":
        # An icon control shows the icon at its own size from the top left corner.
        x, y, _, _ = geometry
        return widget("QLabel", name, (x, y, 32, 32), prop("pixmap", f'<pixmap resource="vellora.qrc">{ICON}</pixmap>'))
    raise ValueError(kind)


def dialog(cls, title, size, controls, zorder):
    w, h = px(size[0], BASE_X, 4), px(size[1], BASE_Y, 8)
    body = "".join(control(*c) for c in controls)
    order = "".join(f"  <zorder>{name}</zorder>\n" for name in zorder)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by scripts/make_dialog_ui.py; edit the tables there. -->
<ui version="4.0">
 <class>{cls}</class>
 <widget class="QDialog" name="{cls}">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>{w}</width><height>{h}</height></rect>
  </property>
  <property name="font">
   <font><family>{FONT_FAMILY}</family><pointsize>{FONT_POINTS}</pointsize></font>
  </property>
  <property name="windowTitle">
   {string(title)}
  </property>
  <property name="windowIcon">
   <iconset resource="vellora.qrc"><normaloff>{ICON}</normaloff></iconset>
  </property>
  <property name="modal">
   <bool>true</bool>
  </property>
{body}{order} </widget>
 <resources>
  <include location="vellora.qrc"/>
 </resources>
 <connections/>
</ui>
"""


NOTICE = "(C) 2026 Vellora-DX project"
SUBFOLDERS = "下位フォルダを検索する"

# Template 105, in template order (which is also the keyboard order); (kind, id, text, x, y, w, h).
CONFIG = [
    ("tab", 1016, "Tab1", (10, 63, 265, 134)),
    ("label", 1021, "表示順番", (16, 85, 40, 9)),
    # 3 units wider than the template: "名前順(前回の続き)" is that much wider in this font.
    ("combo", 1011, "", (16, 98, 73, 65)),
    ("label", 1022, "ファイル形式", (93, 86, 43, 9)),
    ("combo", 1010, "", (93, 98, 65, 65)),
    ("label", 1043, "表示位置", (164, 85, 70, 9)),
    ("combo", 1044, "", (164, 98, 70, 65)),
    ("label", 1023, "画像切替間隔", (16, 119, 47, 9)),
    ("combo", 1013, "", (16, 132, 70, 65)),
    ("label", 1031, "描画速度", (93, 120, 47, 9)),
    ("combo", 1006, "", (93, 132, 65, 65)),
    ("label", 1024, "スクロール停止時間", (164, 120, 70, 9)),
    ("combo", 1007, "", (164, 132, 70, 65)),
    ("label", 1025, "検索ファイル数", (16, 153, 57, 9)),
    ("combo", 1020, "", (16, 166, 70, 65)),
    ("label", 1041, "ファイル名の表示", (94, 153, 57, 9)),
    ("combo", 1033, "", (93, 166, 65, 65)),
    # The template lays the label over the list's first line; here it sits above the list,
    # which starts lower and keeps its bottom edge.
    ("label", 1026, "エフェクト", (17, 80, 80, 9)),
    ("list", 1040, "", (17, 91, 229, 64)),
    ("check", 1009, "残像", (17, 160, 33, 9)),
    ("label", 1027, "    画像", (19, 102, 30, 11)),
    ("edit", 1003, "", (50, 98, 178, 15)),
    ("button", 1004, "検索", (233, 98, 32, 16)),
    ("check", 1008, SUBFOLDERS, (50, 118, 89, 9)),
    ("label", 1028, "サウンド", (19, 102, 30, 11)),
    ("edit", 1005, "", (50, 98, 178, 15)),
    ("button", 1014, "検索", (233, 98, 32, 16)),
    ("check", 1015, SUBFOLDERS, (50, 118, 89, 9)),
    ("label", 1029, "メディア", (18, 133, 29, 9)),
    ("combo", 1018, "", (50, 131, 215, 65)),
    ("label", 1030, "再生順番", (18, 153, 29, 9)),
    ("combo", 1019, "", (50, 151, 55, 65)),
    # The display page (page 4): the switches of the DISPLAY section, one above the other.
    ("check", 1046, "画面の解像度で描画する(高画質)", (17, 85, 160, 9)),
    ("check", 1047, "ワイド画面では横幅いっぱいの表示領域を使う", (17, 101, 160, 9)),
    ("check", 1048, "PNG・WebP・TIFF・HEIC・AVIF の画像も表示する", (17, 117, 183, 9)),
    ("check", 1049, "撮影日を表示する", (17, 133, 160, 9)),
    ("check", 1050, "余白を写真のぼかしで埋める", (17, 149, 160, 9)),
    ("default", 1, "OK", (288, 13, 36, 15)),
    ("button", 2, "ｷｬﾝｾﾙ", (288, 33, 36, 15)),
    ("button", 1045, "ヘルプ", (288, 55, 36, 15)),
    ("group", None, "", (7, 7, 275, 201), "frame"),
    ("icon", None, "", (15, 27, 20, 20), "icon"),
    ("label", None, NOTICE, (45, 42, 116, 11), "notice"),
    ("label", None, "Vellora-DX  Ver 0.01", (45, 27, 83, 11), "product"),
]

ABOUT = [
    ("default", 1, "OK", (171, 21, 50, 14)),
    ("icon", None, "", (14, 18, 20, 20), "icon"),
    ("label", None, "Vellora-DX Ver 0.01", (43, 18, 103, 9), "product"),
    ("label", None, NOTICE, (42, 33, 123, 11), "notice"),
    ("link", 1036, "URL : https://placeholder.vellora-dx.example.org/", (15, 51, 172, 11)),
    ("link", 1012, "Mail : placeholder@vellora-dx.example.org", (14, 66, 172, 11)),
]


def names(controls):
    return [c[4] if len(c) > 4 else f"ctl{c[1]}" for c in controls]


# The Windows templates' controls. Controls that others lie on (the tab control, the group box)
# come last, beneath the rest, and clip what lies above them when they repaint; the Qt files
# stack them the same way with their z-order. (On Windows the keyboard order follows, so the
# tab control is reached last.)
RC_STYLE = {
    "label": ("LTEXT", ""),
    "link": ("LTEXT", "SS_NOTIFY"),
    "combo": ("COMBOBOX", "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP"),
    "list": ("LISTBOX", "LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP"),
    "check": ("AUTOCHECKBOX", ""),
    "edit": ("EDITTEXT", "ES_AUTOHSCROLL"),
    "button": ("PUSHBUTTON", ""),
    "default": ("DEFPUSHBUTTON", ""),
    "group": ("GROUPBOX", "WS_CLIPSIBLINGS"),
    "icon": ("ICON", ""),
}
BENEATH = ("tab", "group")
ICON_ID = 100  # the program's icon in resources/windows/vellora-dx.rc


def rc_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""') + '"'


def rc_control(kind, ident, text, pos, name=None):
    numbers = ", ".join(str(v) for v in (-1 if ident is None else ident,) + tuple(pos))
    if kind == "tab":
        ident_text, place = numbers.split(", ", 1)
        return f'    CONTROL       "", {ident_text}, "SysTabControl32", WS_TABSTOP | WS_CLIPSIBLINGS, {place}\n'
    keyword, style = RC_STYLE[kind]
    if kind == "icon":
        head = f"{ICON_ID}, "
    elif keyword in ("COMBOBOX", "LISTBOX", "EDITTEXT"):
        head = ""
    else:
        head = rc_string(text) + ", "
    return f"    {keyword:<13} {head}{numbers}{', ' + style if style else ''}\n"


def rc_dialog(ident, title, size, controls):
    ordered = [c for c in controls if c[0] not in BENEATH]
    ordered += [c for kind in BENEATH for c in controls if c[0] == kind]
    body = "".join(rc_control(*c) for c in ordered)
    return (f"{ident} DIALOGEX 0, 0, {size[0]}, {size[1]}\n"
            "STYLE DS_SHELLFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
            f"CAPTION {rc_string(title)}\n"
            'FONT 9, "MS Shell Dlg", 0, 0, 0x1\n'
            f"BEGIN\n{body}END\n")


def rc_file(dialogs):
    return ("// Written by scripts/make_dialog_ui.py; edit the tables there.\n"
            "#pragma code_page(65001)\n\n"
            + "\n".join(rc_dialog(d[0], d[2], d[3], d[4]) for d in dialogs))


# (template id, Qt class, title, size, controls, z-order of the Qt file from the bottom)
DIALOGS = [
    # The group box lies beneath everything (it would take the clicks otherwise), the tab
    # control beneath the page controls laid over it.
    (105, "ConfigDialog", "Vellora-DX の設定", (330, 219), CONFIG,
     ["frame"] + [n for n in names(CONFIG) if n != "frame"]),
    (102, "AboutDialog", "バージョン情報", (234, 87), ABOUT, names(ABOUT)),
]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    files = {
        "config_dialog.ui": dialog(*DIALOGS[0][1:]),
        "about_dialog.ui": dialog(*DIALOGS[1][1:]),
        os.path.join("windows", "dialogs.rc"): rc_file(DIALOGS),
    }
    if sys.argv[1:] == ["--check"]:
        stale = []
        for name, text in files.items():
            with open(os.path.join(root, name), encoding="utf-8") as current:
                if current.read() != text:
                    stale.append(name)
        for name in stale:
            print(f"resources/{name} is out of date: run scripts/make_dialog_ui.py", file=sys.stderr)
        return 1 if stale else 0
    for name, text in files.items():
        with open(os.path.join(root, name), "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
