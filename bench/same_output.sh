#!/usr/bin/env bash
# Whether two builds of valdron-calc answer a large random batch byte for byte alike in every
# format and mode: standard output, standard error and exit status. For changes that must not
# move a byte, such as faster writers. Usage: bench/same_output.sh BEFORE AFTER [FORMULAS]
set -uo pipefail
before=$1
after=$2
count=${3:-200000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Formulas of every kind the reader meets: groups, adducts, counts large and small, refusals,
# UTF-8 subscripts and middle dots, bytes to escape, lines too long.
python3 - "$count" >"$work/input.txt" <<'PYTHON'
import random, sys
random.seed(7)
symbols = "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Fe Cu Zn Br Ag I Au Hg Pb U Me Et Ph aq".split()
def part(depth=0):
    text = ""
    for _ in range(random.randint(1, 4)):
        if random.random() < 0.15 and depth < 2:
            opening, closing = random.choice(["()", "[]", "{}"])
            text += opening + part(depth + 1) + closing
        else:
            text += random.choice(symbols)
        if random.random() < 0.6:
            text += str(random.randint(1, 30 if random.random() < 0.9 else 5000))
    return text
noise = ["", ")", "(", "*", "  ", "₂", "·", "é", "\t", "\\", '"', "\x01", "0", "-", "%", "\xff"]
for _ in range(int(sys.argv[1])):
    formula = part()
    if random.random() < 0.2:
        formula += random.choice(["*", "·"]) + (str(random.randint(1, 12)) if random.random() < 0.7 else "") + part()
    if random.random() < 0.1:
        at = random.randint(0, len(formula))
        formula = formula[:at] + random.choice(noise) + formula[at:]
    if random.random() < 0.002:
        formula = "C" * 300
    print(formula)
PYTHON
# Isotope distributions take long; a few short formulas and the everyday ones stand for them.
awk 'length($0) < 14' "$work/input.txt" | head -30 >"$work/isotopes.txt"
printf '%s\n' H2O NaCl 'CuSO4*5H2O' C6H12O6 'K4[Fe(CN)6]*3H2O' '[V{N(SiMe3)2}3]' PhCH2Cl \
  'H2O)' >>"$work/isotopes.txt"

status=0
for format in text tsv json; do
  for options in "" "--exact" "--explain" "--isotopes" "--isotopes --explain --exact"; do
    input=$work/input.txt
    [[ $options == *isotopes* ]] && input=$work/isotopes.txt
    for side in before after; do
      # shellcheck disable=SC2086  # the options are words
      "${!side}" --format "$format" $options - <"$input" >"$work/out.$side" 2>"$work/err.$side"
      echo $? >>"$work/err.$side"
    done
    if cmp -s "$work/out.before" "$work/out.after" && cmp -s "$work/err.before" "$work/err.after"; then
      echo "same       $format $options: $(wc -c <"$work/out.after") bytes"
    else
      echo "DIFFERENT  $format $options"
      status=1
    fi
  done
done
exit $status
