"""How sure a ratio is: the median of per-pair ratios and a 95 % interval of it,
bootstrapped over the pairs, and the machine's load while the pairs ran.
Imported by the benchmarks' Python parts (sys.path gets bench/)."""
import random
import statistics


def pair_ratios(pairs):
    return [a / b for a, b in pairs if b > 0]


def bootstrap_median(values, resamples=10000, seed=1):
    """The median of values and its 95 % percentile interval over resamples
    drawn with replacement; a fixed seed, so one run's figures can be rerun."""
    rng = random.Random(seed)
    n = len(values)
    medians = sorted(statistics.median(rng.choices(values, k=n)) for _ in range(resamples))
    return statistics.median(values), medians[int(0.025 * resamples)], medians[int(0.975 * resamples) - 1]


def verdict(median, low, high, goal, at_most=True):
    """Met or not by the median; whether the whole interval meets it too."""
    ok = (lambda v: v <= goal) if at_most else (lambda v: v >= goal)
    met = "**met**" if ok(median) else "**not met**"
    if ok(low) and ok(high):
        whole = "the whole interval meets it"
    elif not ok(low) and not ok(high):
        whole = "the whole interval misses it"
    else:
        whole = "the interval reaches across it"
    return f"{met} ({whole})"


def ratio_line(what, pairs, goal=None, unit="x"):
    """One line of a document: median of the per-pair ratios with its interval,
    the goal and met or not."""
    ratios = pair_ratios(pairs)
    median, low, high = bootstrap_median(ratios)
    text = (f"{what}: **{median:.2f}{unit}**, 95 % interval {low:.2f}–{high:.2f}{unit} "
            f"(median of {len(ratios)} per-pair ratios, bootstrap over the pairs)")
    if goal is not None:
        text += f"; goal ≤ {goal}{unit}: {verdict(median, low, high, goal)}"
    return text


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
