tsx
// varkle: ignore[typescript.function_lines] -- layout
export function View({ a }: { a: number }) {
  return <div>{a}</div>;
}
// varkle: ignore[typescript.class_methods] -- widget
class Widget extends React.Component {}
