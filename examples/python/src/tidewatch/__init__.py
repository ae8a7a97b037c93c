"""Tide-gauge readings, alerts and the morning report for a small harbour."""

__all__ = ["alerts", "gauges", "report"]
