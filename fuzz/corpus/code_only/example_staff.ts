ts
// Staff members and what they may do.

export type Role = "vet" | "nurse" | "reception";

export interface StaffMember {
  id: string;
  name: string;
  role: Role;
  hoursPerWeek: number;
  canDoNights: boolean;
  canDoSurgery: boolean;
}

export function shiftMinutes(startHour: number, startMinute: number, endHour: number, endMinute: number): number {
  const start = startHour * 60 + startMinute;
  let end = endHour * 60 + endMinute;
  if (end <= start) {
    end += 24 * 60;
  }
  return end - start;
}

export function overlaps(startHour: number, startMinute: number, endHour: number, endMinute: number, other: [number, number]): boolean {
  const start = startHour * 60 + startMinute;
  const end = start + shiftMinutes(startHour, startMinute, endHour, endMinute);
  return other[0] < end && start < other[1];
}

export function isNightShift(startHour: number, startMinute: number, endHour: number, endMinute: number): boolean {
  return startHour >= 20 || shiftMinutes(startHour, startMinute, endHour, endMinute) > 10 * 60;
}

export function totalVetHours(staff: StaffMember[]): number {
  let total = 0;
  for (const member of staff) {
    if (member.role !== "vet") {
      continue;
    }
    total += member.hoursPerWeek;
  }
  return total;
}

export function totalNurseHours(staff: StaffMember[]): number {
  let total = 0;
  for (const member of staff) {
    if (member.role !== "nurse") {
      continue;
    }
    total += member.hoursPerWeek;
  }
  return total;
}
