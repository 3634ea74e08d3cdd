#!/usr/bin/env python3
"""Prints the colour of one pixel of a window on $DISPLAY as RRGGBB.

Usage: pixel.py WINDOW_ID X Y   (client coordinates)
"""
import ctypes
import ctypes.util
import os
import sys

from ink import ALL_PLANES, XImage, Z_PIXMAP


def main():
    window, x, y = (int(v, 0) for v in sys.argv[1:4])
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
    if not display:
        print("cannot open the display", file=sys.stderr)
        return 2
    try:
        image = x11.XGetImage(display, window, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            print(f"cannot read window {window:#x}", file=sys.stderr)
            return 2
        im = image.contents
        if im.bits_per_pixel != 32:
            x11.XDestroyImage(image)
            print(f"{im.bits_per_pixel} bits per pixel: only 32 are read", file=sys.stderr)
            return 2
        p = ctypes.string_at(im.data, 4)
        order = im.byte_order
        x11.XDestroyImage(image)
    finally:
        x11.XCloseDisplay(display)
    b, g, r = (p[0], p[1], p[2]) if order == 0 else (p[3], p[2], p[1])
    print(f"{r:02X}{g:02X}{b:02X}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
