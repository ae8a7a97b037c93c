py
"""The morning report pinned up in the harbour office."""

from .gauges import Reading, corrected_level, mean_level, mean_temperature


def morning_report(readings: list[Reading], datum_offset_cm: int, pressure_hpa: float) -> str:
    lines = ["HARBOUR TIDE REPORT", "==================="]
    if not readings:
        lines.append("No readings received overnight.")
        return "\n".join(lines)

    # Readings per gauge.
    by_gauge: dict[str, list[Reading]] = {}
    for reading in readings:
        by_gauge.setdefault(reading.gauge, []).append(reading)
    lines.append(f"Gauges reporting: {len(by_gauge)}")
    for gauge in sorted(by_gauge):
        lines.append(f"  {gauge}: {len(by_gauge[gauge])} readings")
    lines.append("")

    # Highest and lowest water, corrected.
    highest = None
    lowest = None
    for reading in readings:
        level = corrected_level(reading.level_cm, datum_offset_cm, pressure_hpa)
        if highest is None or level > highest[1]:
            highest = (reading, level)
        if lowest is None or level < lowest[1]:
            lowest = (reading, level)
    lines.append(f"High water: {highest[1]} cm at {highest[0].taken_at:%H:%M} ({highest[0].gauge})")
    lines.append(f"Low water:  {lowest[1]} cm at {lowest[0].taken_at:%H:%M} ({lowest[0].gauge})")
    lines.append(f"Range:      {highest[1] - lowest[1]} cm")
    lines.append("")

    # Gaps in the logs longer than twenty minutes.
    gaps = []
    for gauge, gauge_readings in sorted(by_gauge.items()):
        ordered = sorted(gauge_readings, key=lambda r: r.taken_at)
        for earlier, later in zip(ordered, ordered[1:]):
            minutes = (later.taken_at - earlier.taken_at).total_seconds() / 60
            if minutes > 20:
                gaps.append((gauge, earlier.taken_at, int(minutes)))
    if gaps:
        lines.append(f"Gaps in the logs: {len(gaps)}")
        for gauge, start, minutes in gaps:
            lines.append(f"  {gauge}: {minutes} min from {start:%H:%M}")
    else:
        lines.append("No gaps in the logs.")
    lines.append("")

    # Suspicious jumps: more than half a metre between neighbouring readings.
    jumps = 0
    for gauge_readings in by_gauge.values():
        ordered = sorted(gauge_readings, key=lambda r: r.taken_at)
        for earlier, later in zip(ordered, ordered[1:]):
            if abs(later.level_cm - earlier.level_cm) > 50:
                jumps += 1
    if jumps:
        lines.append(f"Suspicious jumps: {jumps} (check the float wells)")

    # Averages and water temperature.
    lines.append(f"Mean level:       {mean_level(readings):.1f} cm (raw)")
    lines.append(f"Mean temperature: {mean_temperature(readings):.1f} C")
    coldest = min(readings, key=lambda r: r.temperature_c)
    warmest = max(readings, key=lambda r: r.temperature_c)
    lines.append(f"Coldest: {coldest.temperature_c:.1f} C at {coldest.gauge}")
    lines.append(f"Warmest: {warmest.temperature_c:.1f} C at {warmest.gauge}")
    lines.append("")

    # Hours above the warning line, per gauge.
    for gauge in sorted(by_gauge):
        ordered = sorted(by_gauge[gauge], key=lambda r: r.taken_at)
        above = 0.0
        for earlier, later in zip(ordered, ordered[1:]):
            if corrected_level(earlier.level_cm, datum_offset_cm, pressure_hpa) >= 600:
                above += (later.taken_at - earlier.taken_at).total_seconds() / 3600
        if above:
            lines.append(f"{gauge}: {above:.1f} h above the warning line")

    # Readings per hour, to spot a gauge that went quiet.
    lines.append("")
    lines.append("Readings per hour:")
    hours: dict[int, int] = {}
    for reading in readings:
        hours[reading.taken_at.hour] = hours.get(reading.taken_at.hour, 0) + 1
    for hour in range(24):
        count = hours.get(hour, 0)
        bar = "#" * min(count, 40)
        marker = "  <- none" if count == 0 else ""
        lines.append(f"  {hour:02d}:00 {count:>3} {bar}{marker}")
    quiet = [hour for hour in range(24) if hours.get(hour, 0) == 0]
    if quiet:
        lines.append(f"Quiet hours: {', '.join(f'{hour:02d}' for hour in quiet)}")
    else:
        lines.append("Every hour has readings.")

    # Sign-off.
    lines.append("")
    lines.append(f"Pressure used for corrections: {pressure_hpa:.1f} hPa")
    lines.append(f"Datum offset: {datum_offset_cm} cm")
    lines.append("")
    lines.append("Checked by: ____________")
    lines.append("Passed to harbour master: ____________")
    lines.append("")
    lines.append("Remember: the gauges read at the outer wall; the inner basin")
    lines.append("runs up to fifteen minutes behind at spring tides.")
    return "\n".join(lines)
