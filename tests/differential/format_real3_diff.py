#!/usr/bin/env python3
"""FormatReal3 against an independent formatter built on Python's decimal:
|x| rounded to 15 significant digits, then to 3 with halves away from zero,
fixed form for exponents -5..2 and exponent form outside, trailing zeros and
a bare separator dropped. Boundary values and a large random sample."""

import argparse
import decimal
import math
import pathlib
import random
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
import velmora_checks as checks  # noqa: E402

D = decimal.Decimal


def strip_fraction(whole, fraction, separator):
    fraction = fraction.rstrip("0")
    return whole + (separator + fraction if fraction else "")


def reference(x, separator):
    if math.isnan(x):
        return "Nan"
    if math.isinf(x):
        return "+Inf" if x > 0 else "-Inf"
    if x == 0:
        return "0"
    context = decimal.Context(prec=60)
    magnitude = context.abs(D(x))
    fifteen = magnitude.quantize(D(1).scaleb(magnitude.adjusted() - 14), rounding=decimal.ROUND_HALF_EVEN)
    three = fifteen.quantize(D(1).scaleb(fifteen.adjusted() - 2), rounding=decimal.ROUND_HALF_UP)
    e = three.adjusted()
    digits = str(three.scaleb(2 - e).to_integral_exact())  # d1d2d3
    assert len(digits) == 3, (x, three, digits)
    if e >= 3 or e < -5:
        text = strip_fraction(digits[0], digits[1:], separator) + "E" + ("-" if e < 0 else "") + str(abs(e))
    elif e >= 0:
        text = strip_fraction(digits[: e + 1], digits[e + 1:], separator)
    else:
        text = strip_fraction("0", "0" * (-e - 1) + digits, separator)
    return ("-" if x < 0 else "") + text


def boundary_values():
    values = [0.0, -0.0, math.inf, -math.inf, math.nan, 5e-324, 2.2250738585072014e-308,
              1.7976931348623157e308, 1.0, 3.0, 0.5]
    # Worked values and the places where the form or the digit count changes.
    values += [2.904, 0.34435, 12.3456, 123.4, 999.4, 999.5, 1234.5, 45678, 0.00001234,
               0.000001234, 2.125, 0.3445, 0.00001, 0.000001, 9.995e-6, 9.9949e-6, 99.95, 9.995,
               0.9995, 999.49999999999, 1e3, 1e-5, 1e-6]
    for k in range(-330, 310):
        for m in ("1", "9.995", "9.99", "1.005", "1.0049999999999", "2.125", "3.445", "5", "4.995"):
            try:
                values.append(float(f"{m}e{k}"))
            except OverflowError:
                pass
    # Each with its two neighbours, and negated.
    more = []
    for v in values:
        if math.isfinite(v):
            more += [math.nextafter(v, math.inf), math.nextafter(v, -math.inf)]
    values += more
    return values + [-v for v in values]


def random_values(count, rng):
    values = []
    for _ in range(count // 3):
        values.append(checks.double_from_bits(rng.getrandbits(64)))  # every exponent, NaNs included
    for _ in range(count // 3):
        values.append(rng.uniform(1e-7, 2e4) * rng.choice([1, 1e-3, 1e3, 1e-9, 1e9]))
    for _ in range(count - 2 * (count // 3)):
        # Three-digit halves, where the two roundings meet.
        half = float(f"{rng.randint(100, 999)}5e{rng.randint(-12, 8)}")
        values.append(rng.choice([half, math.nextafter(half, 0), math.nextafter(half, math.inf)]))
    return values


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--count", type=int, default=300000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    values = boundary_values() + random_values(args.count, random.Random(args.seed))
    feed = "".join(f"{checks.double_bits(v):016X}\n" for v in values).encode()
    mismatches = 0
    for separator in (".", ","):
        done = subprocess.run([args.driver, separator], input=feed, stdout=subprocess.PIPE, check=True)
        # A Windows driver's std::cout is a text stream: each '\n' is CR LF.
        got = done.stdout.decode().replace("\r\n", "\n").split("\n")[:-1]
        if len(got) != len(values):
            return checks.finish([f"{len(got)} lines for {len(values)} values"])
        for value, text in zip(values, got):
            expected = reference(value, separator)
            if text != expected:
                mismatches += 1
                if mismatches <= 20:
                    print(f"FAILED: {value!r} ({checks.double_bits(value):016X}) separator {separator!r}: "
                          f"FormatReal3 {text!r}, expected {expected!r}")
    print(f"{len(values)} values, two separators, {mismatches} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
