rs
// varkle: ignore[rust.function_lines] -- generated dispatch table
pub fn dispatch(op: u8) -> u32 {
    match op { 0 => 1, _ => 2 }
}

/// Docs.
// varkle: ignore[rust.type_fields] -- mirrors the wire format
#[derive(Debug)]
pub struct Wire { a: u8, b: u16 }

impl Wire {
    // varkle: ignore[rust.no_such_rule] -- unknown rule
    fn f(&self) {}
    // varkle: ignore[rust.function_arguments]
    fn g(&self, a: u8, b: u8) {}
}
// varkle: ignore[rust.function_lines] -- nothing below
