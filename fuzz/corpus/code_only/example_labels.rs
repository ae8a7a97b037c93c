rs
//! Printable address labels.

use crate::{Parcel, Service};

pub struct Address {
    pub name: String,
    pub street: String,
    pub city: String,
    pub postcode: String,
    pub country: String,
}

/// The label text for a parcel, as the counter's printer takes it.
pub fn label(parcel: &Parcel, to: &Address, from: &Address, tracking: &str) -> String {
    let mut lines = Vec::new();
    lines.push(format!("{} {}", parcel.service.code(), tracking));
    lines.push(format!("TO: {}", to.name));
    lines.push(to.street.clone());
    lines.push(format!("{} {}", to.postcode, to.city));
    lines.push(to.country.to_uppercase());
    lines.push(format!("FROM: {}, {} {}", from.name, from.postcode, from.city));
    lines.push(format!(
        "{} g, {}x{}x{} cm",
        parcel.weight_grams, parcel.length_cm, parcel.width_cm, parcel.height_cm
    ));
    lines.join("\n")
}

pub fn fits_letterbox(length_cm: u32, width_cm: u32, height_cm: u32) -> bool {
    length_cm <= 35 && width_cm <= 25 && height_cm <= 3
}

pub fn handling_note(service: Service) -> &'static str {
    match service {
        Service::Economy => "",
        Service::Standard => "",
        Service::Express => "PRIORITY",
        Service::Overnight => "PRIORITY - DELIVER BEFORE 10:00",
    }
}

/// The check digit of a tracking number: weights 3 and 1 over the digits, as on shelf barcodes.
pub fn tracking_check_digit(digits: &str) -> Option<u32> {
    let mut sum = 0;
    for (index, character) in digits.chars().rev().enumerate() {
        let digit = character.to_digit(10)?;
        let weight = if index % 2 == 0 { 3 } else { 1 };
        sum += digit * weight;
    }
    Some((10 - sum % 10) % 10)
}

/// The check digit of a counter receipt number; kept apart from tracking numbers by the till software.
pub fn receipt_check_digit(digits: &str) -> Option<u32> {
    let mut total = 0;
    for (position, character) in digits.chars().rev().enumerate() {
        let digit = character.to_digit(10)?;
        let weight = if position % 2 == 0 { 3 } else { 1 };
        total += digit * weight;
    }
    Some((10 - total % 10) % 10)
}
