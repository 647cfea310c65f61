#!/usr/bin/env python3
"""Writes data/default.dat and data/charmode.dat: magvane's start-up defaults and its
character-mode preset, 2050 values each in the program's own save format, 2.00 layout (magvane
moves the preset's data preamble and postamble itself for a 1.90 reader).

Run from anywhere: python3 tools/make_data_files.py
"""
import pathlib

IMAGE_CELLS = 2050
MSR_AREA = 1792  # ConfigImage[1792 + i] is MsrTable[i]


def factory_msr():
    """MsrTable of a reader as it leaves the factory."""
    m = [0] * 257
    m[0] = 0x02    # configuration layout revision (carried)
    m[2] = 0x84    # MSR function on, beep after good read
    m[27] = 0x0D   # end-of-data terminator: Enter (carried)
    m[40] = 0x00   # no output delay
    m[49] = 0x0F   # tracks 1 to 3 sent, with start and end sentinels
    m[68] = ord("0")  # keyboard language US
    m[70] = 1      # error beep
    m[128] = 0x00  # pre/postambles as characters, make and break codes, LRC off
    return m


def charmode_msr():
    """The character-mode preset: the factory set plus visible character pre/postambles."""
    m = factory_msr()
    for i, c in enumerate(b"MSR"):
        m[3 + i] = c          # data preamble "MSR" (cells 3..10 in the 2.00 layout)
    m[11] = 0x0D              # data postamble: CR
    for start in (95, 103, 111):
        m[start] = 0x0D       # a CR after every track
    return m


def image(msr):
    cells = [0] * IMAGE_CELLS  # keyboard area empty, ImageFlags 0
    cells[MSR_AREA:MSR_AREA + 257] = msr
    return cells


def save_text(cells):
    out = []
    for v in cells:
        out.append(("-" if v < 0 else " ") + str(abs(v)) + " \r\n")
    return "".join(out).encode("latin-1")


def main():
    data = pathlib.Path(__file__).resolve().parent.parent / "data"
    data.mkdir(exist_ok=True)
    (data / "default.dat").write_bytes(save_text(image(factory_msr())))
    (data / "charmode.dat").write_bytes(save_text(image(charmode_msr())))


if __name__ == "__main__":
    main()
