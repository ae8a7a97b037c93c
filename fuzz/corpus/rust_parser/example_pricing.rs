//! Prices in cents for parcels and their extras.

use crate::{Parcel, Service};

/// The volumetric weight in grams: carriers charge for space as well as mass.
pub fn volumetric_grams(length_cm: u32, width_cm: u32, height_cm: u32) -> u32 {
    length_cm * width_cm * height_cm / 5
}

pub fn is_oversized(length_cm: u32, width_cm: u32, height_cm: u32) -> bool {
    let girth = 2 * (width_cm + height_cm);
    length_cm > 150 || length_cm + girth > 300
}

pub fn base_rate(service: Service) -> u64 {
    match service {
        Service::Economy => 390,
        Service::Standard => 550,
        Service::Express => 1290,
        Service::Overnight => 2490,
    }
}

/// The price of one parcel, with every surcharge the counter applies.
pub fn quote(
    parcel: &Parcel,
    zone: u8,
    fuel_percent: u64,
    member_discount_percent: u64,
    weekend: bool,
    remote_area: bool,
    signature: bool,
    saturday_delivery: bool,
) -> u64 {
    let chargeable = parcel
        .weight_grams
        .max(volumetric_grams(parcel.length_cm, parcel.width_cm, parcel.height_cm));
    let mut price = base_rate(parcel.service);
    price += u64::from(chargeable / 500) * 85;
    price += u64::from(zone) * 120;
    if is_oversized(parcel.length_cm, parcel.width_cm, parcel.height_cm) {
        price += 1500;
    }
    if weekend {
        price += 300;
    }
    if remote_area {
        price += 450;
    }
    if signature {
        price += 150;
    }
    if saturday_delivery && parcel.service != Service::Economy {
        price += 700;
    }
    price += insurance(parcel.insured_value_cents);
    price += price * fuel_percent / 100;
    price - price * member_discount_percent / 100
}

/// Insurance: free up to 50.00, then 1% of the declared value, at least 2.00.
pub fn insurance(insured_value_cents: u64) -> u64 {
    if insured_value_cents <= 5000 {
        return 0;
    }
    (insured_value_cents / 100).max(200)
}

pub fn transit_days(service: Service, zone: u8) -> u32 {
    let extra = match service {
        Service::Economy => u32::from(zone),
        Service::Standard => u32::from(zone) / 2,
        Service::Express => 0,
        Service::Overnight => 0,
    };
    service.days() + extra
}
