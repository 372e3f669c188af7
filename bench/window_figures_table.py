#!/usr/bin/env python3
"""The table of bench/run_window_figures.sh: each figure on one core and on two,
beside its reference from the same run, read from the benchmarks' JSON."""
import json
import os
import sys

CORES = ("1", "2")


def load(folder, bench, tag):
    path = os.path.join(folder, f"{bench}-{tag}.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        runs = json.load(f).get("benchmarks", [])
    return {r["name"].split("/iterations")[0].split("/manual_time")[0]: r for r in runs}


def value(run, key):
    if run is None:
        return None
    if "error_message" in run:
        return "error"
    v = run.get(key)
    return None if v is None else float(v)


def show(v, unit):
    if v is None:
        return "-"
    if v == "error":
        return "error"
    if unit == "s":
        return f"{v:.2f} s"
    if unit == "ms":
        return f"{v:.0f} ms"
    if unit == "MB":
        return f"{v:.0f} MB"
    if unit == "yes":
        return "yes" if v else "no"
    if unit == "progress":
        return "never" if v < 0 else f"{v:.2f} s"
    if unit == "progress_ms":
        return "never" if v < 0 else f"{v:.0f} ms"
    return f"{v:.2f}"


def rows(folder):
    """(figure, reference's name, [(ours, reference) per core count])"""
    out = []

    def add(bench, name, figure, ours, unit, refname="", ref=None, refunit=None):
        cells = []
        for tag in CORES:
            run = load(folder, bench, tag).get(name)
            cells.append((show(value(run, ours), unit),
                          show(value(run, ref), refunit or unit) if ref else ""))
        out.append((figure, refname, cells))

    def screen(bench, name, prefix, what):
        """What reached the screen: the longest still stretch without the
        wait cursor (target 0.5 s), the wait cursor, and a progress drawn
        from 1 s on."""
        p = f"{prefix}_" if prefix else ""
        add(bench, name, f"  {what}: screen still without wait cursor", f"{p}bare_s", "s",
            "wait cursor at", f"{p}wait_cursor_at_s", "progress")
        add(bench, name, f"  {what}: progress drawn at", f"{p}progress_drawn_s", "progress")

    rb = "bench_replace_all_window"
    for arg, hits in (("1", "8,192"), ("4", "32,768"), ("16", "131,072")):
        name = f"BM_ReplaceAllWindow/{arg}"
        add(rb, name, f"Replace All {arg}x ({hits} hits), window", "window_ms", "ms",
            "engine's pass", "engine_ms")
        add(rb, name, f"  Replace All {arg}x, progress shown at", "progress_ms", "progress_ms")
    # Linear time: each fourfold of the program about four times the time.
    for low, high in (("1", "4"), ("4", "16")):
        cells = []
        for tag in CORES:
            runs = load(folder, rb, tag)
            pair = []
            for key in ("window_ms", "engine_ms"):
                a = value(runs.get(f"BM_ReplaceAllWindow/{low}"), key)
                b = value(runs.get(f"BM_ReplaceAllWindow/{high}"), key)
                ok = isinstance(a, float) and isinstance(b, float) and a > 0
                pair.append(f"x{b / a:.1f}" if ok else "-")
            cells.append(tuple(pair))
        out.append((f"  Replace All {high}x / {low}x (linear: x4)", "engine's", cells))
    name = "BM_FirstReplaceWindow"
    add(rb, name, "3. first Replace, 100 MB (target: 2x the key)", "replace_ms", "ms",
        "a key typed there", "key_ms")
    add(rb, name, "  first Replace: held more", "replace_grown_MB", "MB", "a key typed there",
        "key_grown_MB")
    bb = "bench_backplot_big_window"
    late = "BM_BackplotLateInReplay"
    for command, what in (("colour", "colour mode"), ("zoom", "zoom to a new level"),
                          ("tool", "tool from the list")):
        add(bb, late, f"1. late in replay: {what}", f"{command}_s", "s", "a step there",
            "late_step_s")
        screen(bb, late, command, what)
        if command != "zoom":
            add(bb, late, f"  {what}: list gone from the screen at", f"{command}_popup_gone_s",
                "progress")
    menu = "BM_BackplotFromMenu"
    add(bb, menu, "2. Analysis > Backplot: picture", "picture_s", "s")
    add(bb, menu, "  backplot: menu gone from the screen at", "menu_gone_s", "progress")
    add(bb, menu, "  backplot: window drawn at", "window_drawn_s", "progress")
    screen(bb, menu, "start", "backplot")
    sv = "bench_save_beside_scite"
    add(sv, "BM_SaveBesideSciTE", "4. Save, 100 MB (target: 1.5x SciTE)", "save_ms", "ms",
        "SciTE", "scite_save_ms")
    add(sv, "BM_SaveBesideSciTE", "  Save: peak held more", "save_peak_MB", "MB", "SciTE",
        "scite_peak_MB")
    dn = "bench_dnc_send_window"
    add(dn, "BM_DncSendWindow", "5. DNC > Send, 100 MB: ready to start", "window_s", "s",
        "the preparation alone", "engine_s")
    add(dn, "BM_DncSendWindow", "  Send: menu gone from the screen at", "menu_gone_s",
        "progress")
    screen(dn, "BM_DncSendWindow", "", "Send")
    aw = "bench_analysis_window"
    an = "AnalysisWindow/100MB_program"
    add(aw, an, "6. General Analysis, 100 MB: Tools page", "tools_page_s", "s", "the pass",
        "pass_s")
    add(aw, an, "  analysis: progress first moved at", "progress_first_move_s", "progress")
    add(aw, an, "  analysis: progress stood at one value", "progress_longest_stand_s", "s")
    add(aw, an, "  analysis: progress drawn at", "progress_drawn_s", "progress")
    add("bench_conversion_window", "ConversionIntoAWindow/apt",
        "6. APT CL conversion into a window", "window_s", "s", "the engine into a file",
        "engine_s")
    add("bench_conversion_window", "ConversionIntoAWindow/apt", "  conversion: processor",
        "window_cpu_s", "s", "the engine's", "engine_cpu_s")
    add("bench_conversion_window", "ConversionIntoAWindow/apt",
        "  conversion: processor beyond the engine", "beyond_engine_cpu_s", "s",
        "the output opened from its file", "document_open_cpu_s")
    es = "bench_editor_start"
    for arg, how in (("0", "as started"), ("1", "heap on small pages")):
        name = f"BM_EditorStart/{arg}"
        add(es, name, f"editor start, 100 MB ({how})", "start_s", "s", "SciTE", "scite_start_s")
        add(es, name, f"  resident ({how})", "resident_MB", "MB", "SciTE", "scite_resident_MB")
    wm = "bench_window_memory"
    for window in ("backplot", "analysis", "conversion"):
        name = f"WindowMemoryAfterClose/{window}"
        add(wm, name, f"{window} window closed: held", "closed_MB", "MB",
            "held after it on a small program", "small_closed_MB")
        add(wm, name, f"  {window}: held while open", "open_MB", "MB")
        add(wm, name, f"  {window}: held once the heap is trimmed", "trimmed_MB", "MB",
            "process before", "before_MB")
        if window == "backplot":
            add(wm, name, "  backplot opened and closed again: held", "again_closed_MB", "MB",
                "held while open", "again_open_MB")
    return out


def main():
    folder = sys.argv[1]
    table = rows(folder)
    head = ["figure", "reference", "1 core", "ref", "2 cores", "ref"]
    lines = [[f, r] + [c for pair in cells for c in pair] for f, r, cells in table]
    widths = [max(len(str(x[i])) for x in [head] + lines) for i in range(len(head))]
    for line in [head] + lines:
        print("  ".join(str(c).ljust(w) for c, w in zip(line, widths)).rstrip())
    # The labels say each target's verdict.
    print()
    for bench in ("bench_replace_all_window", "bench_backplot_big_window",
                  "bench_save_beside_scite", "bench_dnc_send_window", "bench_analysis_window",
                  "bench_conversion_window", "bench_editor_start", "bench_window_memory"):
        for tag in CORES:
            for name, run in load(folder, bench, tag).items():
                text = run.get("error_message") or run.get("label", "")
                print(f"[{tag} core{'s' if tag == '2' else ''}] {name}: {text}")


if __name__ == "__main__":
    main()
