//! Parcel desk: prices parcels, prints labels and sums up a day at the counter.

pub mod labels;
pub mod pricing;
pub mod summary;

/// How a parcel travels.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Service {
    Economy,
    Standard,
    Express,
    Overnight,
}

/// One parcel handed in at the counter.
#[derive(Debug, Clone)]
pub struct Parcel {
    pub weight_grams: u32,
    pub length_cm: u32,
    pub width_cm: u32,
    pub height_cm: u32,
    pub service: Service,
    pub insured_value_cents: u64,
}

impl Service {
    pub fn code(&self) -> &'static str {
        match self {
            Service::Economy => "ECO",
            Service::Standard => "STD",
            Service::Express => "EXP",
            Service::Overnight => "ONX",
        }
    }

    pub fn days(&self) -> u32 {
        match self {
            Self::Economy => 6,
            Self::Standard => 3,
            Self::Express => 1,
            Self::Overnight => 1,
        }
    }
}
