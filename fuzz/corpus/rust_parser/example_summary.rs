//! The end-of-day summary printed at the counter when it closes.

use crate::pricing::{quote, transit_days};
use crate::{Parcel, Service};

/// One sale at the counter.
pub struct Sale {
    pub parcel: Parcel,
    pub zone: u8,
    pub paid_cents: u64,
    pub cash: bool,
    pub refunded: bool,
}

/// Everything the closing clerk signs off, as text.
pub fn daily_summary(sales: &[Sale], fuel_percent: u64, opening_float_cents: u64) -> String {
    let mut out = String::new();
    out.push_str("PARCEL DESK - DAILY SUMMARY\n");
    out.push_str("===========================\n\n");

    // Counts per service.
    let mut economy = 0;
    let mut standard = 0;
    let mut express = 0;
    let mut overnight = 0;
    for sale in sales {
        if sale.refunded {
            continue;
        }
        match sale.parcel.service {
            Service::Economy => economy += 1,
            Service::Standard => standard += 1,
            Service::Express => express += 1,
            Service::Overnight => overnight += 1,
        }
    }
    out.push_str(&format!("Economy:   {:>5}\n", economy));
    out.push_str(&format!("Standard:  {:>5}\n", standard));
    out.push_str(&format!("Express:   {:>5}\n", express));
    out.push_str(&format!("Overnight: {:>5}\n", overnight));
    out.push('\n');

    // Takings, split by how they were paid.
    let mut cash_cents = 0u64;
    let mut card_cents = 0u64;
    let mut refunds_cents = 0u64;
    for sale in sales {
        if sale.refunded {
            refunds_cents += sale.paid_cents;
            continue;
        }
        if sale.cash {
            cash_cents += sale.paid_cents;
        } else {
            card_cents += sale.paid_cents;
        }
    }
    let takings = cash_cents + card_cents;
    out.push_str(&format!("Cash:      {:>10}\n", cents(cash_cents)));
    out.push_str(&format!("Card:      {:>10}\n", cents(card_cents)));
    out.push_str(&format!("Refunds:   {:>10}\n", cents(refunds_cents)));
    out.push_str(&format!("Takings:   {:>10}\n", cents(takings)));
    out.push_str(&format!(
        "Drawer:    {:>10}\n",
        cents(opening_float_cents + cash_cents - refunds_cents.min(cash_cents))
    ));
    out.push('\n');

    // Sales that were charged less than today's quote: a clerk override or a stale price list.
    let mut undercharged = Vec::new();
    for (index, sale) in sales.iter().enumerate() {
        if sale.refunded {
            continue;
        }
        let expected = quote(&sale.parcel, sale.zone, fuel_percent, 0, false, false, false, false);
        if sale.paid_cents + 50 < expected {
            undercharged.push((index, expected - sale.paid_cents));
        }
    }
    if undercharged.is_empty() {
        out.push_str("No undercharged sales.\n");
    } else {
        out.push_str(&format!("Undercharged sales: {}\n", undercharged.len()));
        for (index, missing) in &undercharged {
            out.push_str(&format!("  sale #{:<4} short by {}\n", index + 1, cents(*missing)));
        }
    }
    out.push('\n');

    // Weight handed to each carrier van.
    let mut light_grams = 0u64;
    let mut heavy_grams = 0u64;
    let mut heaviest = 0u32;
    for sale in sales {
        if sale.refunded {
            continue;
        }
        let grams = sale.parcel.weight_grams;
        if grams > 20_000 {
            heavy_grams += u64::from(grams);
        } else {
            light_grams += u64::from(grams);
        }
        heaviest = heaviest.max(grams);
    }
    out.push_str(&format!("Light van: {:>8} kg\n", light_grams / 1000));
    out.push_str(&format!("Heavy van: {:>8} kg\n", heavy_grams / 1000));
    out.push_str(&format!("Heaviest:  {:>8} g\n", heaviest));
    out.push('\n');

    // Declared values the counter is liable for until the carrier collects.
    let mut insured = 0;
    let mut insured_cents = 0u64;
    for sale in sales.iter().filter(|sale| !sale.refunded) {
        if sale.parcel.insured_value_cents > 0 {
            insured += 1;
            insured_cents += sale.parcel.insured_value_cents;
        }
    }
    out.push_str(&format!("Insured parcels: {} worth {}\n", insured, cents(insured_cents)));
    out.push('\n');

    // The latest promised delivery, for the notice board.
    let mut latest = 0;
    for sale in sales {
        if sale.refunded {
            continue;
        }
        latest = latest.max(transit_days(sale.parcel.service, sale.zone));
    }
    if latest > 0 {
        out.push_str(&format!("Last promised delivery in {} days.\n", latest));
    }
    out.push_str("\nSigned: ____________________\n");
    out
}

fn cents(value: u64) -> String {
    format!("{}.{:02}", value / 100, value % 100)
}
