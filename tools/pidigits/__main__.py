"""Writes the text of pi the game carries: "3." and the first million
decimals (1,000,002 characters), as one C++ constant.

    python3 tools/pidigits OUT.cpp           # writes the constant
    python3 tools/pidigits --print N         # prints "3." and N decimals

The digits come from the Chudnovsky series, summed by binary splitting in
exact decimal arithmetic (the decimal module's, whose large products are
fast), then one division and one square root at the precision wanted."""
import argparse
import decimal
import sys

DECIMALS = 1_000_000
DIGITS_PER_TERM = 14.181647462725477  # each term of the series adds as many


def pi_text(decimals):
    """ "3." and `decimals` decimals of pi, cut (not rounded)."""
    context = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)
    decimal.setcontext(context)
    D = decimal.Decimal
    c3_over_24 = D(640320) ** 3 / 24

    def split(a, b):
        # P, Q, T of the terms a to b - 1.
        if b - a == 1:
            if a == 0:
                p = q = D(1)
            else:
                p = D((6 * a - 5) * (2 * a - 1) * (6 * a - 1))
                q = D(a * a * a) * c3_over_24
            t = p * (13591409 + 545140134 * a)
            return p, q, -t if a & 1 else t
        m = (a + b) // 2
        p1, q1, t1 = split(a, m)
        p2, q2, t2 = split(m, b)
        return p1 * p2, q1 * q2, q2 * t1 + p1 * t2

    _, q, t = split(0, int(decimals / DIGITS_PER_TERM) + 2)
    context.prec = decimals + 20
    context.rounding = decimal.ROUND_DOWN
    pi = (q * 426880 * D(10005).sqrt()) / t
    return str(pi)[: decimals + 2]


def as_cpp(text):
    # fmt: off
    lines = ['// Written by tools/pidigits: "3." and the first million decimals of pi.',
             '#include "effects/data/pi_text.h"', '', 'namespace game {', '', 'extern const char kPiText[] =']
    lines += ['    "%s"' % text[i:i + 100] for i in range(0, len(text), 100)]
    lines[-1] += ';'
    lines += ['static_assert(sizeof(kPiText) == kPiTextLength + 1);', '', '}  // namespace game', '']
    return '\n'.join(lines)
    # fmt: on


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?")
    parser.add_argument("--print", type=int, metavar="N", dest="decimals")
    args = parser.parse_args()
    if args.decimals is not None:
        print(pi_text(args.decimals))
        return 0
    if not args.out:
        parser.error("name the file to write")
    with open(args.out, "w") as out:
        out.write(as_cpp(pi_text(DECIMALS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
