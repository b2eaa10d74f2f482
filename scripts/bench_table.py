#!/usr/bin/env python3
"""Prints the benchmark table (measure | figure | target | met?) from the results of
scripts/bench.sh: the host benchmark's JSON, the page-road figures of several runs (their
median, with the spread), where a call's time goes on the page road, the program's size and,
given the linker's map, its largest contributors.

Usage: bench_table.py HOST_JSON PAGE_ROAD_TSV... SIZE_FILE [MAP_FILE]; the page-road files are
those whose name ends in ".tsv"."""

import json
import statistics
import sys

import map_contributors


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


def median_of_runs(runs):
    """The median of every figure over the runs, and each figure's (lowest, highest)."""
    names = set().union(*runs) if runs else set()
    median = {}
    spread = {}
    for name in names:
        values = [run[name] for run in runs if name in run]
        median[name] = statistics.median(values)
        spread[name] = (min(values), max(values))
    return median, spread


def breakdown_rows(page):
    """Where one call's time goes on the page road, in one run: (label, µs a call) rows."""
    def get(name):
        return page.get(name, float("nan"))

    def beyond_bare(road):
        """The engine's extra for a road of the benchmark scheme: its call less the bare call,
        less the host's part of each."""
        return (get(f"{road}_fetch_us") - get(f"stage_{road}_host_us")
                - get("bare_fetch_us") + get("stage_bare_host_us"))

    engine = get("bare_fetch_us") - get("stage_bare_host_us")
    rows = [
        ("whole call, invoke (page's promise to its answer)", get("invoke_us")),
        ("whole call, the same request made by the page itself (no page script of ours)",
         get("invoke_by_hand_us")),
        ("whole call, bare intercepted POST", get("bare_fetch_us")),
        ("whole call, refused invoke (answered on the event loop)", get("refused_us")),
        ("whole call, shaped POST (an invoke's request and reply, no page script, no shell)",
         get("shaped_fetch_us")),
        ("engine's interception round trip (bare call less the host's part)", engine),
        ("engine's extra for an invoke's headers and JSON (shaped less bare call, less their "
         "host parts)", beyond_bare("shaped")),
        ("  of which the request alone (custom headers: a non-simple CORS request)",
         beyond_bare("shaped_request")),
        ("  of which the reply alone (its headers, the JSON body read)",
         beyond_bare("shaped_reply")),
        ("    the reply's headers alone (JSON type, Corvel-Response read, its exposure)",
         beyond_bare("reply_headers")),
        ("    the reply's body alone (five bytes, read as text)", beyond_bare("reply_body")),
        ("page scripts' own time (invoke less the same request by hand, less their host parts)",
         get("invoke_us") - get("stage_invoke_host_us") - get("invoke_by_hand_us")
         + get("stage_invoke_by_hand_host_us")),
        ("  before the promise is handed back (synchronous part, invoke less by hand)",
         get("page_sync_invoke_us") - get("page_sync_invoke_by_hand_us")),
        (f"  synchronous part of an invoke, fetch()'s own included (by hand: "
         f"{get('page_sync_invoke_by_hand_us'):.0f} µs, bare POST: "
         f"{get('page_sync_bare_us'):.0f} µs)", get("page_sync_invoke_us")),
        ("left over: the request by hand less the shaped POST, less their host parts (the "
         "shell's share that the host stages miss, or noise)",
         get("invoke_by_hand_us") - get("stage_invoke_by_hand_host_us")
         - get("shaped_fetch_us") + get("stage_shaped_host_us")),
        ("host, invoke: arrival to reply written", get("stage_invoke_host_us")),
        ("  handler on the event loop: parse, origin, key, check, hand-over to a worker",
         get("stage_invoke_handler_us")),
        ("  event loop to worker: the worker wakes, reads the label, posts the query",
         get("stage_invoke_to_worker_us")),
        ("  worker to event loop: the loop takes the query", get("stage_invoke_to_loop_us")),
        ("  the query on the event loop, back to the waiting worker, the reply made",
         get("stage_invoke_on_loop_us")),
        ("  reply and delivery: Fetch.fulfillRequest onto the pipe", get("stage_invoke_write_us")),
        ("  host CPU time of the call (all threads)", get("stage_invoke_cpu_us")),
        ("host, invoke by hand: arrival to reply written", get("stage_invoke_by_hand_host_us")),
        ("host, refused: arrival to reply written (parse, check, reply, delivery)",
         get("stage_refused_host_us")),
        ("host, bare POST: arrival to reply written", get("stage_bare_host_us")),
        ("host, shaped POST: arrival to reply written", get("stage_shaped_host_us")),
    ]
    return rows


def road_breakdown(runs):
    """The rows of every run, each as its median over the runs with the lowest and highest:
    a difference of two roads is taken within a run, where both met the same machine."""
    per_run = [breakdown_rows(run) for run in runs]
    labels = [label for label, _ in per_run[0]]
    width = max(len(label) for label in labels)
    lines = [f"where a call's time goes on the page road (µs a call, median of {len(runs)} "
             "runs, lowest..highest):"]
    for i, label in enumerate(labels):
        values = [rows[i][1] for rows in per_run]
        lines.append(f"  {label.ljust(width)}  {statistics.median(values):8.1f}  "
                     f"({min(values):.0f}..{max(values):.0f})")
    return lines


def main(host_path, page_paths, size_path, map_path=None):
    host = host_figures(host_path)
    runs = [page_figures(path) for path in page_paths]
    page, spread = median_of_runs(runs)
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
        if "context_switches" in run and name.startswith("page_call/is_maximized"):
            # Every thread's sleeps per call: the hand-overs that went to sleep.
            figure += f", {run['context_switches']:.2f} context switches"
        row(measure, figure, f"< {limit_us:g} µs" if limit_us else "-",
            us < limit_us if limit_us else None)

    timed("page call, is_maximized, local grant (request to responder)",
          "page_call/is_maximized/local_grant", 2)
    local = host.get("page_call/is_maximized/local_grant")
    if local is not None and "cpu_time" in local:
        cpu = local["cpu_time"] * local["us"] / local["real_time"]
        row("page call, is_maximized, local grant: CPU time, every thread", f"{cpu:.1f} µs",
            "<= 15 µs", cpu <= 15)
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
        row("1,000 invoke / 1,000 bare fetch POST on Chromium", "not run", "<= 1.10", False)
    else:
        low, high = spread["road_ratio"]
        row(f"1,000 invoke / 1,000 bare fetch POST on Chromium (median of {len(runs)} runs)",
            f"{ratio:.2f} (runs {low:.2f}..{high:.2f}; {page['invoke_us']:.0f} µs / "
            f"{page['bare_fetch_us']:.0f} µs a call)", "<= 1.10", ratio <= 1.10)
    # What the ratio would be without any page script of ours, and with no code of ours at all:
    # the engine's own floor for a call of an invoke's form.
    for name, label in [("road_ratio_by_hand", "the same request made by the page itself / bare"),
                        ("road_ratio_shaped", "shaped POST (no code of ours) / bare: the floor")]:
        if name in page:
            low, high = spread[name]
            row(f"  {label}", f"{page[name]:.2f} (runs {low:.2f}..{high:.2f})", "-", None)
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
    if runs:
        print()
        print("\n".join(road_breakdown(runs)))
    if map_path:
        print()
        print("\n".join(map_contributors.report(map_path)))


if __name__ == "__main__":
    arguments = sys.argv[1:]
    pages = [a for a in arguments[1:] if a.endswith(".tsv")]
    others = [a for a in arguments[1:] if not a.endswith(".tsv")]
    main(arguments[0], pages, *others)
