ts
// The weekly rota: who works when, and the checks the practice manager asked for.

import { StaffMember, isNightShift, shiftMinutes, totalNurseHours, totalVetHours } from "./staff.js";

export interface Shift {
  day: number;
  startHour: number;
  startMinute: number;
  endHour: number;
  endMinute: number;
  staffId: string;
  surgery: boolean;
}

export function addShift(
  rota: Shift[],
  day: number,
  startHour: number,
  startMinute: number,
  endHour: number,
  endMinute: number,
  staffId: string,
  surgery: boolean,
): Shift[] {
  return [...rota, { day, startHour, startMinute, endHour, endMinute, staffId, surgery }];
}

export function rotaProblems(rota: Shift[], staff: StaffMember[]): string[] {
  const problems: string[] = [];
  const byId = new Map(staff.map((member) => [member.id, member]));

  // Unknown people on the rota.
  for (const shift of rota) {
    if (!byId.has(shift.staffId)) {
      problems.push(`day ${shift.day}: unknown staff id ${shift.staffId}`);
    }
  }

  // Hours per person against their contract.
  const minutes = new Map<string, number>();
  for (const shift of rota) {
    const length = shiftMinutes(shift.startHour, shift.startMinute, shift.endHour, shift.endMinute);
    minutes.set(shift.staffId, (minutes.get(shift.staffId) ?? 0) + length);
  }
  for (const [id, worked] of minutes) {
    const member = byId.get(id);
    if (!member) {
      continue;
    }
    const hours = worked / 60;
    if (hours > member.hoursPerWeek + 4) {
      problems.push(`${member.name}: ${hours.toFixed(1)} h planned, contract ${member.hoursPerWeek} h`);
    }
    if (hours > 48) {
      problems.push(`${member.name}: over the 48 hour limit`);
    }
  }

  // Nights only for people who agreed to them, and never two in a row.
  const nights = new Map<string, number[]>();
  for (const shift of rota) {
    if (!isNightShift(shift.startHour, shift.startMinute, shift.endHour, shift.endMinute)) {
      continue;
    }
    const member = byId.get(shift.staffId);
    if (member && !member.canDoNights) {
      problems.push(`day ${shift.day}: ${member.name} does not do nights`);
    }
    nights.set(shift.staffId, [...(nights.get(shift.staffId) ?? []), shift.day]);
  }
  for (const [id, days] of nights) {
    const sorted = [...days].sort((a, b) => a - b);
    for (let i = 1; i < sorted.length; i++) {
      if (sorted[i] === sorted[i - 1] + 1) {
        problems.push(`${byId.get(id)?.name ?? id}: nights on days ${sorted[i - 1]} and ${sorted[i]}`);
      }
    }
  }

  // Surgery needs a vet who may operate and a nurse on the same day.
  for (let day = 0; day < 7; day++) {
    const today = rota.filter((shift) => shift.day === day);
    const surgery = today.filter((shift) => shift.surgery);
    if (surgery.length === 0) {
      continue;
    }
    const surgeon = surgery.some((shift) => {
      const member = byId.get(shift.staffId);
      return member?.role === "vet" && member.canDoSurgery;
    });
    const nurse = today.some((shift) => byId.get(shift.staffId)?.role === "nurse");
    if (!surgeon) {
      problems.push(`day ${day}: surgery planned without a surgeon`);
    }
    if (!nurse) {
      problems.push(`day ${day}: surgery planned without a nurse`);
    }
  }

  // Reception must be covered every weekday.
  for (let day = 0; day < 5; day++) {
    const covered = rota.some((shift) => shift.day === day && byId.get(shift.staffId)?.role === "reception");
    if (!covered) {
      problems.push(`day ${day}: reception not covered`);
    }
  }

  // The ratio the practice promised its insurer.
  const vetHours = totalVetHours(staff);
  const nurseHours = totalNurseHours(staff);
  if (nurseHours < vetHours) {
    problems.push(`nurse hours (${nurseHours}) below vet hours (${vetHours})`);
  }

  // Late finishes before early starts: at least eleven hours of rest.
  for (const shift of rota) {
    const next = rota.find((other) => other.staffId === shift.staffId && other.day === shift.day + 1);
    if (!next) {
      continue;
    }
    const end = shift.startHour * 60 + shift.startMinute + shiftMinutes(shift.startHour, shift.startMinute, shift.endHour, shift.endMinute);
    const restMinutes = 24 * 60 + next.startHour * 60 + next.startMinute - end;
    if (restMinutes < 11 * 60) {
      const name = byId.get(shift.staffId)?.name ?? shift.staffId;
      problems.push(`${name}: only ${Math.floor(restMinutes / 60)} h rest after day ${shift.day}`);
    }
  }

  return problems;
}
