"""The pictures of the answer service's plot pods: a function of one variable drawn over the
part of the axis that holds its interesting points (an equation's roots), as a small PNG.

Matplotlib is imported on the first plot only (with its Agg backend, which needs no display),
so queries that draw nothing do not pay for it. The curve is a fixed number of samples, so a
picture takes a bounded time whatever the function."""

import io
import math

import sympy

WIDTH, HEIGHT = 720, 480
DOTS_PER_INCH = 240
SAMPLES = 241
# The largest height drawn; a pole or a fast-growing function is cut off there.
LARGEST = 1e6


def span_of(points):
    """The interval of the horizontal axis drawn: the points with a margin, or -5 to 5."""
    if not points:
        return -5.0, 5.0
    low, high = min(points), max(points)
    margin = max(2.0, (high - low) / 2)
    return low - margin, high + margin


def samples(expression, variable, low, high):
    function = sympy.lambdify(variable, expression, modules="math")
    xs, ys = [], []
    for index in range(SAMPLES):
        x = low + (high - low) * index / (SAMPLES - 1)
        try:
            y = float(function(x))
        except (ArithmeticError, ValueError, TypeError, OverflowError):
            y = math.nan
        xs.append(x)
        ys.append(y if math.isfinite(y) and abs(y) <= LARGEST else math.nan)
    return xs, ys


def plot_png(expression, variable, marked):
    """The PNG of `expression` against `variable`, with the real numbers `marked` dotted on the
    axis (an equation's roots)."""
    import matplotlib
    matplotlib.use("Agg")
    from matplotlib.backends.backend_agg import FigureCanvasAgg
    from matplotlib.figure import Figure

    points = [float(point) for point in marked]
    low, high = span_of(points)
    xs, ys = samples(expression, variable, low, high)
    if all(math.isnan(y) for y in ys):
        raise ValueError("nothing to draw")
    figure = Figure(figsize=(WIDTH / DOTS_PER_INCH, HEIGHT / DOTS_PER_INCH), dpi=DOTS_PER_INCH)
    FigureCanvasAgg(figure)
    axes = figure.add_subplot()
    axes.axhline(0, color="#9a9a9a", linewidth=0.8)
    axes.axvline(0, color="#9a9a9a", linewidth=0.8)
    axes.plot(xs, ys, color="#3f6fd8", linewidth=1.6)
    if points:
        axes.plot(points, [0.0] * len(points), "o", color="#e0533d", markersize=4)
    axes.set_xlim(low, high)
    axes.set_xlabel(variable.name, fontsize=7)
    axes.tick_params(labelsize=6)
    axes.grid(True, color="#e4e4e4", linewidth=0.5)
    figure.tight_layout(pad=0.4)
    data = io.BytesIO()
    figure.savefig(data, format="png", dpi=DOTS_PER_INCH)
    return data.getvalue()
