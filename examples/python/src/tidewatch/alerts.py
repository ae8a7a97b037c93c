"""Alerts for harbour staff when the water gets high."""

from .gauges import Reading, corrected_level


def alert_message(
    reading: Reading,
    datum_offset_cm: int,
    pressure_hpa: float,
    warning_cm: int,
    danger_cm: int,
    berth: str,
    duty_officer: str,
    phone: str,
) -> str | None:
    level = corrected_level(reading.level_cm, datum_offset_cm, pressure_hpa)
    if level < warning_cm:
        return None
    severity = "DANGER" if level >= danger_cm else "WARNING"
    return (
        f"{severity}: gauge {reading.gauge} at {level} cm above datum "
        f"({reading.taken_at:%H:%M}). Berth {berth}: call {duty_officer} on {phone}."
    )
