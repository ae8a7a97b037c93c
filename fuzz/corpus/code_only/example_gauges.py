py
"""Reading and correcting gauge logs."""

from dataclasses import dataclass
from datetime import datetime


@dataclass
class Reading:
    gauge: str
    taken_at: datetime
    level_cm: int
    temperature_c: float


def parse_line(line: str) -> Reading | None:
    """One log line: gauge id, ISO time, level in centimetres, water temperature."""
    parts = line.strip().split(",")
    if len(parts) != 4 or parts[0].startswith("#"):
        return None
    gauge, stamp, level, temperature = parts
    return Reading(gauge, datetime.fromisoformat(stamp), int(level), float(temperature))


def corrected_level(level_cm: int, datum_offset_cm: int, pressure_hpa: float) -> int:
    """Level against chart datum, with the inverse barometer effect taken out."""
    return level_cm - datum_offset_cm + round((pressure_hpa - 1013.25) * 1.0)


def within_range(level_cm: int, datum_offset_cm: int, pressure_hpa: float) -> bool:
    level = corrected_level(level_cm, datum_offset_cm, pressure_hpa)
    return -200 <= level <= 900


def surge_cm(level_cm: int, datum_offset_cm: int, pressure_hpa: float, predicted_cm: int) -> int:
    return corrected_level(level_cm, datum_offset_cm, pressure_hpa) - predicted_cm


def mean_level(readings: list[Reading]) -> float:
    total = 0
    count = 0
    for reading in readings:
        if reading.level_cm < -500:
            continue
        total += reading.level_cm
        count += 1
    return total / count if count else 0.0


def mean_temperature(readings: list[Reading]) -> float:
    total = 0.0
    count = 0
    for reading in readings:
        if reading.level_cm < -500:
            continue
        total += reading.temperature_c
        count += 1
    return total / count if count else 0.0
