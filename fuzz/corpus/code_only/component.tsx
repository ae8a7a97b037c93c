tsx
import React, { useState } from "react";
import type { Item } from "./types";

// A list with a filter box.
export function ItemList({ items, onPick }: { items: Item[]; onPick(item: Item): void }) {
  const [query, setQuery] = useState<string>("");
  const shown = items.filter((item) => item.name.includes(query));
  return (
    <div className="items">
      <input value={query} onChange={(e) => setQuery(e.target.value)} />
      {shown.map((item) => (
        <button key={item.id} onClick={() => onPick(item)}>{`${item.name} (${item.count})`}</button>
      ))}
    </div>
  );
}

export class Panel extends React.Component<{ title: string }> {
  private opened = false;
  render() { return <section title={this.props.title}>{this.opened ? "open" : 'closed'}</section>; }
}
