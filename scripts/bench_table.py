#!/usr/bin/env python3
"""Prints the benchmark table (measure | figure | target | met?) from the results of
scripts/bench.sh: the host benchmark's JSON, the page-road figures and the program's size."""

import json
import sys


def host_figures(path):
    """Median real time in microseconds and counters, by benchmark name."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    found = {}
    for run in data["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"]
        for suffix in ("/real_time", "/process_time"):
            name = name.removesuffix(suffix)
        found[name] = dict(run)
        found[name]["us"] = run["real_time"] * scale[run["time_unit"]]
    return found


def page_figures(path):
    figures = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, value = line.rstrip("\n").split("\t")
            figures[name] = float(value)
    return figures


def main(host_path, page_path, size_path):
    host = host_figures(host_path)
    page = page_figures(page_path)
    with open(size_path, encoding="utf-8") as f:
        exe_bytes = int(f.read().strip())

    rows = []

    def row(measure, figure, target, met):
        rows.append((measure, figure, target, "-" if met is None else ("yes" if met else "no")))

    def timed(measure, name, limit_us):
        run = host.get(name)
        if run is None:
            row(measure, "not run", f"< {limit_us:g} µs" if limit_us else "-", False)
            return
        us = run["us"]
        figure = f"{us:.2f} µs"
        if "cpu_time" in run and name.startswith("page_call/is_maximized"):
            # Process CPU time, every thread: the call's work without the waits for wake-ups.
            cpu = run["cpu_time"] * us / run["real_time"]
            figure += f" (CPU {cpu:.1f} µs)"
        if "loop_allocs" in run:
            figure += f", {run['loop_allocs']:.0f} allocations on the loop thread"
        row(measure, figure, f"< {limit_us:g} µs" if limit_us else "-",
            us < limit_us if limit_us else None)

    timed("page call, is_maximized, local grant (request to responder)",
          "page_call/is_maximized/local_grant", 2)
    timed("page call, is_maximized, remote apex-host grant", "page_call/is_maximized/remote_apex_grant", 2)
    timed("page call, refused command", "page_call/refused", 1)
    timed("page call, malformed request", "page_call/malformed", 1)
    timed("message road, format_callback_script, 20,000-byte object",
          "message_road/format_callback_script_20000_byte_object", None)
    for case, label in [("local_grant", "local grant"), ("remote_apex_grant", "remote apex-host grant"),
                        ("refused", "refused"), ("refused_remote", "refused remote")]:
        run = host.get(f"permission_check/{case}")
        if run is None:
            row(f"permission check allocations, {label}", "not run", "0", False)
            continue
        allocs = run.get("allocs", -1)
        copies = run.get("grant_copy_allocs", 0)
        figure = f"{allocs:g} (+{copies:g} for the grant copies; {run['us'] * 1000:.0f} ns)"
        row(f"permission check allocations, {label}", figure, "0", allocs == 0)
    timed("build_app_context", "build_app_context", 300)

    ratio = page.get("road_ratio")
    if ratio is None:
        row("1,000 invoke / 1,000 bare fetch POST on Chromium", "not run", "<= 1.3", False)
    else:
        row("1,000 invoke / 1,000 bare fetch POST on Chromium",
            f"{ratio:.2f} ({page['invoke_us']:.0f} µs / {page['bare_fetch_us']:.0f} µs a call)",
            "<= 1.3", ratio <= 1.3)
    if "start_to_navigation_ms" in page:
        row("start-up: process start to first navigation (Chromium)",
            f"{page['start_to_navigation_ms']:.0f} ms ({page['loaded_to_navigation_ms']:.0f} ms "
            "after static initialisation)", "-", None)
    if "rss_kib" in page:
        mb = page["rss_kib"] * 1024 / 1e6
        row("host resident memory after page load (Chromium, browser not counted)",
            f"{mb:.1f} MB", "< 12 MB", mb < 12)
    row("stripped Windows executable", f"{exe_bytes / 1e6:.2f} MB ({exe_bytes} bytes)", "< 2 MB",
        exe_bytes < 2_000_000)

    header = ("measure", "figure", "target", "met?")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
    line = lambda r: "| " + " | ".join(r[i].ljust(widths[i]) for i in range(4)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main(*sys.argv[1:4])
